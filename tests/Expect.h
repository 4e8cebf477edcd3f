#pragma once

#include "runtime/Exceptions.h"
#include "runtime/Random.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <string>

// Runs `body` and checks that it raises an error of class E with exactly `message`.
#define EXPECT_ERROR(E, body, message)                                                                                 \
    do {                                                                                                               \
        try {                                                                                                          \
            body;                                                                                                      \
            ADD_FAILURE() << "no " #E " raised by " #body;                                                             \
        } catch (const E& error_) {                                                                                    \
            EXPECT_EQ(std::string(error_.what()), std::string(message)) << #body;                                      \
        }                                                                                                              \
    } while (false)

// The message of the error of class E that `action` raises, or "no error".
template <typename E, typename F>
std::string MessageOf(F action)
{
    try {
        action();
    } catch (const E& e) {
        return e.what();
    }
    return "no error";
}
