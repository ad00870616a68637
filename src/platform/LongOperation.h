#pragma once

#include <exception>
#include <functional>
#include <initializer_list>

// A long operation: its body, then the steps that must run however the body
// ended (busy state left, progress hidden, views given back). Every final
// step runs even when the body or an earlier step failed; the first error
// raised, the body's before any step's, is raised again after them all.
namespace LongOperation {

inline void Run(const std::function<void()> &body, std::initializer_list<std::function<void()>> finalSteps)
{
    std::exception_ptr error;
    try {
        body();
    } catch (...) {
        error = std::current_exception();
    }
    for (const std::function<void()> &step : finalSteps) {
        try {
            step();
        } catch (...) {
            if (!error)
                error = std::current_exception();
        }
    }
    if (error)
        std::rethrow_exception(error);
}

} // namespace LongOperation
