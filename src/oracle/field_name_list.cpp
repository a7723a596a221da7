// field_name_list.cpp: building and releasing the process-wide field-name list.
#include "oracle/field_name_list.h"

#include <cstring>

#include "frame/allocation.h"
#include "frame/library_state.h"

namespace quex {

const char* ChosenFieldName(const SelectField& field) {
    if (field.heading != nullptr && field.heading[0] != '\0') return field.heading;
    return field.text != nullptr ? field.text : "";
}

bool BuildFieldNameList(const QueryDescription& description, const QueryHandle* owner) {
    // Each name is followed by a line feed or, after the last, the terminator; an empty select
    // list still needs the terminator.
    std::size_t size = 0;
    for (std::uint16_t i = 0; i < description.selectCount; ++i)
        size += std::strlen(ChosenFieldName(*description.selectFields[i])) + 1;
    if (size == 0) size = 1;

    // The new list is made before the old one goes, so that a failure changes nothing.
    char* list = NewArray<char>(size);
    if (list == nullptr) return false;
    char* out = list;
    for (std::uint16_t i = 0; i < description.selectCount; ++i) {
        if (i > 0) *out++ = '\n';
        const char* name = ChosenFieldName(*description.selectFields[i]);
        std::size_t length = std::strlen(name);
        std::memcpy(out, name, length);
        out += length;
    }
    *out = '\0';
    ReleaseFieldNameList();
    Library().fieldNameList = list;
    Library().fieldNameOwner = owner;
    return true;
}

const char* FieldNameList() { return Library().fieldNameList; }

const char* FieldNameListOf(const QueryHandle* owner) {
    if (owner == nullptr || Library().fieldNameOwner != owner) return nullptr;
    return Library().fieldNameList;
}

void ReleaseFieldNameList() {
    delete[] Library().fieldNameList;
    Library().fieldNameList = nullptr;
    Library().fieldNameOwner = nullptr;
}

}  // namespace quex
