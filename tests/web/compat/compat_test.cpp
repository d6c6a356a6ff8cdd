// The standard-library pieces the browser build adds (engine/platform/web/compat), compiled by
// the web compiler and run by Node.js: floating-point from_chars as the standard reads numbers,
// and coroutines that suspend, resume and hand values back. Prints one line per failed case,
// then "N passed, N failed".
#include <charconv>
#include <coroutine>
#include <cstdio>
#include <cstring>
#include <string>
#include <system_error>

namespace {
// Runs two groups of checks that share one pair of counters. FromChars walks a table of inputs and
// compares error, value and stopping point, while Coroutines drives a small hand-written generator
// through its raw handle. Both report through Check, which counts and carries on, so one failure
// does not hide later ones. main runs the groups in turn, and its exit status is 1 once anything
// has failed.
int passed = 0, failed = 0;

void Check(bool ok, const std::string& what) {
    if (ok) {
        ++passed;
    } else {
        ++failed;
        std::printf("FAILED: %s\n", what.c_str());
    }
}

// With ok false, value is ignored and either error code counts as a refusal, bad syntax or out of
// range.
struct Case {
    const char* text;
    std::chars_format fmt;
    bool ok;
    double value;
    size_t used;  // characters read
};

void FromChars() {
    const Case cases[] = {
        {"1.5", std::chars_format::general, true, 1.5, 3},
        {"-0.25", std::chars_format::general, true, -0.25, 5},
        {"3", std::chars_format::general, true, 3, 1},
        {".5", std::chars_format::general, true, 0.5, 2},
        {"2e3", std::chars_format::general, true, 2000, 3},
        {"2e3", std::chars_format::fixed, true, 2, 1},      // fixed: the exponent is not read
        {"1e", std::chars_format::general, true, 1, 1},     // no digits after the e
        {"1.5x", std::chars_format::general, true, 1.5, 3},
        {"0x10", std::chars_format::general, true, 0, 1},   // no hexadecimal unless asked for
        {"+1", std::chars_format::general, false, 0, 0},    // no plus sign
        {" 1", std::chars_format::general, false, 0, 0},    // no leading space
        {"", std::chars_format::general, false, 0, 0},
        {"-", std::chars_format::general, false, 0, 0},
        {"abc", std::chars_format::general, false, 0, 0},
        {"1e999", std::chars_format::general, false, 0, 5},  // out of range
        {"inf", std::chars_format::general, true, __builtin_inf(), 3},
        {"-infinity", std::chars_format::general, true, -__builtin_inf(), 9},
    };
    for (const Case& c : cases) {
        // No case expects -7, so finding it afterwards shows that a refused parse wrote nothing.
        double v = -7;
        const char* end = c.text + std::strlen(c.text);
        auto r = std::from_chars(c.text, end, v, c.fmt);
        const bool ok = r.ec == std::errc();
        std::string what = std::string("from_chars(\"") + c.text + "\")";
        Check(ok == c.ok, what + (c.ok ? " reads a number" : " is refused"));
        // Exact comparison works because every finite value in the table has an exact binary form,
        // and equal infinities compare equal.
        if (c.ok) Check(v == c.value, what + " = " + std::to_string(c.value) + ", not " + std::to_string(v));
        if (!c.ok) Check(v == -7, what + " leaves the value alone");
        // A refused case with used 0 skips this check; "1e999" still has to consume all 5
        // characters although its value does not fit.
        if (c.ok || c.used) Check(size_t(r.ptr - c.text) == c.used, what + " reads " + std::to_string(c.used) + " characters");
    }
    float f = 0;
    const char* big = "1e40";
    // 1e40 fits a double but exceeds the float maximum of about 3.4e38, so the limit must come
    // from the target type.
    Check(std::from_chars(big, big + 4, f).ec == std::errc::result_out_of_range, "1e40 is out of a float's range");
    const char* small = "0.1";
    Check(std::from_chars(small, small + 3, f).ec == std::errc() && f == 0.1f, "0.1 as a float");
}

struct Counter {
    struct promise_type {
        int value = 0;
        Counter get_return_object() { return {std::coroutine_handle<promise_type>::from_promise(*this)}; }
        std::suspend_always initial_suspend() noexcept { return {}; }
        // Suspending at the end keeps the frame alive, so done() can still be asked; the frame
        // then lasts until destroy() is called.
        std::suspend_always final_suspend() noexcept { return {}; }
        std::suspend_always yield_value(int v) {
            value = v;
            return {};
        }
        void return_void() {}
        void unhandled_exception() {}
    };
    // Counter has no destructor, so whoever holds the handle must destroy it exactly once.
    std::coroutine_handle<promise_type> handle;
};

Counter CountTo(int n) {
    for (int i = 1; i <= n; ++i) co_yield i;
}

void Coroutines() {
    Counter c = CountTo(3);
    Check(!c.handle.done(), "a new coroutine waits at its start");
    int sum = 0, steps = 0;
    while (true) {
        c.handle.resume();
        // The fourth resume ends the loop without a new yield and leaves 3 in the promise; reading
        // it before this test would make the sum 9.
        if (c.handle.done()) break;
        sum += c.handle.promise().value;
        ++steps;
    }
    Check(sum == 6 && steps == 3, "the coroutine hands back 1, 2 and 3, then ends");
    std::coroutine_handle<> plain = c.handle;
    Check(plain.address() == c.handle.address() && plain == c.handle, "a typed handle converts to a plain one");
    Check(std::coroutine_handle<Counter::promise_type>::from_address(c.handle.address()).address() == c.handle.address(),
          "a handle comes back from its address");
    // Comes after the last use of the handle and its copies, which all dangle from here on.
    c.handle.destroy();
    std::noop_coroutine().resume();
    Check(!std::noop_coroutine().done(), "the no-op coroutine never ends");
}
}  // namespace

int main() {
    FromChars();
    Coroutines();
    std::printf("%d passed, %d failed\n", passed, failed);
    return failed == 0 ? 0 : 1;
}
