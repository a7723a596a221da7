// sequence_references.h: NAME.NEXTVAL and NAME.CURRVAL (also OWNER.NAME.NEXTVAL) become the
// calls OCIW32_NEXTVAL('NAME') and OCIW32_CURRVAL('NAME') of the sequence store
// (sequence_store.h), at every level of a statement. The owner is dropped: the database has
// one schema.
#ifndef OCIW32_SEQUENCE_REFERENCES_H
#define OCIW32_SEQUENCE_REFERENCES_H

#include "sql/sql_tokens.h"

namespace ociw32 {

void RewriteSequenceReferences(Nodes* nodes);

}  // namespace ociw32

#endif  // OCIW32_SEQUENCE_REFERENCES_H
