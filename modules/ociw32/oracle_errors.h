// oracle_errors.h: the Oracle return codes this client raises and their message texts.
//
// Every failure inside the client is one of these codes (unsigned 16-bit, as the cursor area
// holds it). A message text is "ORA-" + the code in five digits + ": " + words.
#ifndef OCIW32_ORACLE_ERRORS_H
#define OCIW32_ORACLE_ERRORS_H

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "ociw32/oci7.h"

namespace ociw32 {

using OraCode = std::uint16_t;

namespace ora {
constexpr OraCode kSuccess = 0;
constexpr OraCode kUniqueViolated = 1;
constexpr OraCode kResourceBusy = 54;
constexpr OraCode kInternalError = 600;
constexpr OraCode kInvalidStatement = 900;
constexpr OraCode kInvalidTableName = 903;
constexpr OraCode kInvalidColumnName = 904;
constexpr OraCode kMissingKeyword = 905;
constexpr OraCode kMissingRightParenthesis = 907;
constexpr OraCode kInvalidArgumentCount = 909;
constexpr OraCode kInvalidCharacter = 911;
constexpr OraCode kColumnAmbiguous = 918;
constexpr OraCode kUnexpectedEnd = 921;
constexpr OraCode kFromKeywordNotFound = 923;
constexpr OraCode kMissingBy = 924;
constexpr OraCode kInconsistentTypes = 932;
constexpr OraCode kNotProperlyEnded = 933;
constexpr OraCode kGroupFunctionNotAllowed = 934;
constexpr OraCode kMissingExpression = 936;
constexpr OraCode kNotSingleGroupFunction = 937;
constexpr OraCode kTableNotFound = 942;
constexpr OraCode kNameInUse = 955;
constexpr OraCode kDatePlusDate = 975;
constexpr OraCode kNestedGroupWithoutGroupBy = 978;
constexpr OraCode kNotGroupByExpression = 979;
constexpr OraCode kColumnNotAllowedHere = 984;
constexpr OraCode kIllegalLongUse = 997;
constexpr OraCode kInvalidCursor = 1001;
constexpr OraCode kFetchOutOfSequence = 1002;
constexpr OraCode kNoStatementParsed = 1003;
constexpr OraCode kVariableNotInList = 1007;
constexpr OraCode kNotAllVariablesBound = 1008;
constexpr OraCode kMissingParameter = 1009;
constexpr OraCode kNotLoggedOn = 1012;
constexpr OraCode kCancelled = 1013;
constexpr OraCode kInvalidUsernamePassword = 1017;
constexpr OraCode kNoMemory = 1019;
constexpr OraCode kInsufficientPrivileges = 1031;
constexpr OraCode kNotNullViolated = 1400;
constexpr OraCode kValueTooLarge = 1401;
constexpr OraCode kNoDataFound = 1403;
constexpr OraCode kNullFetched = 1405;
constexpr OraCode kTruncated = 1406;
constexpr OraCode kTwoTablesOuterJoined = 1416;
constexpr OraCode kExactFetchTooMany = 1422;
constexpr OraCode kInvalidEscapeCharacter = 1425;
constexpr OraCode kNumericOverflow = 1426;
constexpr OraCode kArgumentOutOfRange = 1428;
constexpr OraCode kConnectByLoop = 1436;
constexpr OraCode kJoinWithConnectBy = 1437;
constexpr OraCode kValueTooLargeForPrecision = 1438;
constexpr OraCode kCannotDecreaseLength = 1441;
constexpr OraCode kColumnHasNulls = 1449;
constexpr OraCode kIntegerOverflow = 1455;
constexpr OraCode kUnreasonableConversion = 1460;
constexpr OraCode kInvalidHexNumber = 1465;
constexpr OraCode kOneOuterTablePerPredicate = 1468;
constexpr OraCode kSubqueryInConnectBy = 1473;
constexpr OraCode kDivisorIsZero = 1476;
constexpr OraCode kInvalidNumberModel = 1481;
constexpr OraCode kOuterJoinInOr = 1719;
constexpr OraCode kInvalidNumber = 1722;
constexpr OraCode kMissingDoubleQuote = 1740;
constexpr OraCode kQuotedStringNotTerminated = 1756;
constexpr OraCode kOrderByItemNumber = 1785;
constexpr OraCode kResultColumnCount = 1789;
constexpr OraCode kDateFormatTooLong = 1801;
constexpr OraCode kFormatCodeTwice = 1810;
constexpr OraCode kMonthTwice = 1816;
constexpr OraCode kNotInDateInput = 1820;
constexpr OraCode kDateFormatNotRecognized = 1821;
constexpr OraCode kDatePictureEndsEarly = 1830;
constexpr OraCode kDayOfWeekConflictsWithJulian = 1835;
constexpr OraCode kDateNotValidForMonth = 1839;
constexpr OraCode kInputTooShortForFormat = 1840;
constexpr OraCode kYearOutOfRange = 1841;
constexpr OraCode kNotAValidMonth = 1843;
constexpr OraCode kNotValidDayOfWeek = 1846;
constexpr OraCode kDayOfMonthOutOfRange = 1847;
constexpr OraCode kDayOfYearOutOfRange = 1848;
constexpr OraCode kHour12OutOfRange = 1849;
constexpr OraCode kHour24OutOfRange = 1850;
constexpr OraCode kMinutesOutOfRange = 1851;
constexpr OraCode kSecondsOutOfRange = 1852;
constexpr OraCode kJulianOutOfRange = 1854;
constexpr OraCode kMeridianRequired = 1855;
constexpr OraCode kEraRequired = 1856;
constexpr OraCode kNotValidTimeZone = 1857;
constexpr OraCode kNonNumericCharacter = 1858;
constexpr OraCode kLiteralDoesNotMatchFormat = 1861;
constexpr OraCode kNumberLengthMismatch = 1862;
constexpr OraCode kRemoteDatabaseNotFound = 2019;
constexpr OraCode kInvalidSessionOption = 2248;
constexpr OraCode kOnePrimaryKey = 2260;
constexpr OraCode kConstraintNameInUse = 2264;
constexpr OraCode kSequenceNotFound = 2289;
constexpr OraCode kCheckViolated = 2290;
constexpr OraCode kParentKeyNotFound = 2291;
constexpr OraCode kChildRecordFound = 2292;
constexpr OraCode kCannotValidateCheck = 2293;
constexpr OraCode kCannotEnableNotNull = 2296;
constexpr OraCode kDependenciesExist = 2297;
constexpr OraCode kCannotValidateForeignKey = 2298;
constexpr OraCode kNoConstraintToEnable = 2430;
constexpr OraCode kNoConstraintToDisable = 2431;
constexpr OraCode kCannotValidatePrimaryKey = 2437;
constexpr OraCode kNonexistentConstraint = 2443;
constexpr OraCode kReferencedByForeignKeys = 2449;
constexpr OraCode kUnimplementedFeature = 3001;
constexpr OraCode kNotConnected = 3114;
constexpr OraCode kBadSequenceOption = 4002;
constexpr OraCode kOutOfProcessMemory = 4030;
constexpr OraCode kPlsqlError = 6550;
constexpr OraCode kCurrvalNotDefined = 8002;
constexpr OraCode kSequenceLimit = 8004;
constexpr OraCode kCannotResolveServiceName = 12154;
}  // namespace ora

// The codes the call-interface contract names keep the contract's values: the table above lists
// them beside the client's other codes so that every code has its text in one place.
static_assert(ora::kInvalidCursor == OCI7_NOT_CONNECTED);
static_assert(ora::kVariableNotInList == OCI7_VARIABLE_NOT_IN_LIST);
static_assert(ora::kNoDataFound == OCI7_NO_DATA_FOUND);
static_assert(ora::kNullFetched == OCI7_NULL_FETCHED);
static_assert(ora::kTruncated == OCI7_TRUNCATED);

// The words of a code's message ("table or view does not exist"); empty for an unknown code.
std::string_view MessageWords(OraCode code);

// Writes the terminated message text of `code` into buffer, cut to size bytes (terminator
// included). Returns the length written without the terminator; 0 when size is 0 or less.
int FormatMessage(OraCode code, char* buffer, int size);

// Reads an Oracle code from a text that starts with "ORA-" and at least one digit (the form
// in which the client's SQL functions report failures). 0 when the text has no such form.
OraCode CodeFromText(std::string_view text);

}  // namespace ociw32

#endif  // OCIW32_ORACLE_ERRORS_H
