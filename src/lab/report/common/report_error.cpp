/*
 * Builds the report's errors as values for the caller to throw; errorAtLine passes the found text
 * through text::excerpt, while errorInFile takes its message as it stands.
 */
#include "lab/report/common/report_error.h"

#include "text/line_error.h"
#include "text/shown_text.h"

namespace lab {
ReportError errorAtLine(const std::string& file, int line, const std::string& expected,
                        const std::string& found) {
    return ReportError(
        text::atLine(file, line, "expected " + expected + ", got '" + text::excerpt(found) + "'"));
}

ReportError errorInFile(const std::string& file, const std::string& what) {
    return ReportError(file + ": " + what);
}

}  // namespace lab
