/*
 * Rethrows a stored exception to sort it by type, then words it as one line.
 */
#include "window/failure_line.h"

#include <new>
#include <stdexcept>

#include "text/shown_text.h"

namespace window {

std::string failureLine(const std::exception_ptr& failure, const std::string& activity) {
    std::string message;
    try {
        std::rethrow_exception(failure);
    } catch (const std::runtime_error& error) {
        message = error.what();
    } catch (const std::bad_alloc&) {
        message = "out of memory while " + activity;
    } catch (const std::exception& error) {
        message = "unexpected failure while " + activity + " (" + error.what() + ")";
    } catch (...) {
        message = "unexpected failure of unknown kind while " + activity;
    }
    // Flattened last, so that a file name inside the activity is covered too.
    return "zindle: " + text::oneLine(message);
}

}  // namespace window
