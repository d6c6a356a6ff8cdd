// Box2D's settings for the browser build (Box2D reads this file when built with
// B2_USER_SETTINGS). The same as Box2D's own defaults but for one thing: the user data of
// bodies, fixtures and joints holds 64 bits. The engine keeps a 64-bit handle there (slot and
// generation); with Box2D's pointer-sized default, a 32-bit WebAssembly build would cut off the
// generation, and no collider could ever be found from its fixture.
#pragma once
#include <stdarg.h>
#include <stdint.h>

#define b2_lengthUnitsPerMeter 1.0f
#define b2_maxPolygonVertices 8

struct B2_API b2BodyUserData {
    b2BodyUserData() { pointer = 0; }
    uint64_t pointer;
};

struct B2_API b2FixtureUserData {
    b2FixtureUserData() { pointer = 0; }
    uint64_t pointer;
};

struct B2_API b2JointUserData {
    b2JointUserData() { pointer = 0; }
    uint64_t pointer;
};

B2_API void* b2Alloc_Default(int32 size);
B2_API void b2Free_Default(void* mem);
inline void* b2Alloc(int32 size) { return b2Alloc_Default(size); }
inline void b2Free(void* mem) { b2Free_Default(mem); }

B2_API void b2Log_Default(const char* string, va_list args);
inline void b2Log(const char* string, ...) {
    va_list args;
    va_start(args, string);
    b2Log_Default(string, args);
    va_end(args);
}
