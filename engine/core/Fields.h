#pragma once
// A component's view of its content fields while a scene or template file is read.
//
//   void MathBoxCar::Read(engine::Fields& f) {
//       f.Read("carCome", carCome);            // value: left unchanged when absent
//       f.Ref("boxPileParent", boxPileParent); // object or component of the same file
//       f.Asset("cloneCarBox", cloneCarBox);   // template by name, checked to exist
//   }
//
// A field of the wrong type, a reference that resolves to nothing or a missing template
// fails the load with one error line naming the file, the object path and the field.
//
// The content data stays behind the opaque FieldValue, so that a component's source need not
// compile the JSON library; the few engine components that look at a value's JSON themselves
// include engine/core/FieldsJson.h.
#include <cstddef>
#include <functional>
#include <initializer_list>
#include <limits>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"

namespace engine {

class LoadContext;
// One value of a component's content data (opaque here).
struct FieldValue;

class Fields {
public:
    using Binder = std::function<const char*(GameObject*)>;
    Fields(const FieldValue& data, LoadContext& ctx, GameObject& object, const char* typeName);

    bool Has(const char* key) const { return Raw(key) != nullptr; }
    const FieldValue* Raw(const char* key) const;

    // Values: bool, integers, enums (as integers), float, double, text, Vec2, Vec3, Color
    // ("#RRGGBB[AA]" or [r, g, b(, a)] from 0 to 1), and vectors of these.
    template <typename T>
    bool Read(const char* key, T& out) {
        const FieldValue* v = Raw(key);
        if (!v) return false;
        return Convert(key, *v, out);
    }

    // An enumeration written as one of `names` (in the order of its values) or as its number.
    template <typename E>
    bool ReadNamed(const char* key, E& out, std::initializer_list<const char*> names) {
        const FieldValue* v = Raw(key);
        if (!v) return false;
        if (const std::string* text = Text(*v)) {
            const std::string s = *text;
            int i = 0;
            for (const char* n : names) {
                if (s == n) {
                    out = static_cast<E>(i);
                    return true;
                }
                ++i;
            }
            std::string list;
            for (const char* n : names) list += (list.empty() ? "" : ", ") + std::string(n);
            Fail(key, "unknown value '" + s + "' (expected one of " + list + ")");
            return false;
        }
        long long n = 0;
        if (!ConvertInt(key, *v, n)) return false;
        if (n < 0 || n >= static_cast<long long>(names.size())) {
            Fail(key, "expected a number from 0 to " + std::to_string(names.size() - 1) + ", found " + std::to_string(n));
            return false;
        }
        out = static_cast<E>(n);
        return true;
    }

    // A reference to an object ("#id" or "Root/Child/Path" within the same file), or to a
    // component of type T on that object. Resolved once every object of the file exists.
    template <typename T>
    void Ref(const char* key, engine::Ref<T>& out) {
        const FieldValue* v = Raw(key);
        if (!v) return;
        if (IsNull(*v)) {
            out.Reset();
            return;
        }
        const std::string* text = Text(*v);
        if (!text) return Fail(key, "expected a reference (\"#id\" or an object path), found " + Describe(*v));
        QueueRef(key, *text, [&out](GameObject* g) { return Bind(g, out); });
    }
    template <typename T>
    void Ref(const char* key, std::vector<engine::Ref<T>>& out) {
        const FieldValue* v = Raw(key);
        if (!v) return;
        if (!IsList(*v)) return Fail(key, "expected a list of references, found " + Describe(*v));
        const size_t n = ListSize(*v);
        out.assign(n, {});
        for (size_t i = 0; i < n; ++i) {
            const FieldValue& e = ListItem(*v, i);
            std::string k = std::string(key) + "[" + std::to_string(i) + "]";
            if (IsNull(e)) continue;
            const std::string* text = Text(e);
            if (!text) return Fail(k.c_str(), "expected a reference, found " + Describe(e));
            QueueRef(k.c_str(), *text, [&out, i](GameObject* g) { return Bind(g, out[i]); });
        }
    }

    // A template name; the template must exist.
    void Asset(const char* key, std::string& templateName);
    void Asset(const char* key, std::vector<std::string>& templateNames);

    // A component's own check of a value it read.
    void Fail(const char* key, const std::string& message);
    bool ok() const;
    GameObject& object() const { return object_; }
    // The fields of the data that Read never asked for (misspelt or unknown names).
    std::vector<std::string> Unread() const;

private:
    template <typename T>
    static const char* Bind(GameObject* g, engine::Ref<T>& out) {
        if constexpr (std::is_same_v<T, GameObject>) {
            out = g;
            return nullptr;
        } else {
            T* c = g->GetComponent<T>();
            if (!c) return "the object has no component of the wanted type";
            out = c;
            return nullptr;
        }
    }
    void QueueRef(const char* key, const std::string& ref, Binder bind);
    static std::string Describe(const FieldValue& v);
    // What the templates above need to know of a value.
    static bool IsNull(const FieldValue& v);
    static const std::string* Text(const FieldValue& v);  // nullptr when it is no text
    static bool IsList(const FieldValue& v);
    static size_t ListSize(const FieldValue& v);
    static const FieldValue& ListItem(const FieldValue& v, size_t i);

    bool Convert(const char* key, const FieldValue& v, bool& out);
    bool Convert(const char* key, const FieldValue& v, std::string& out);
    bool Convert(const char* key, const FieldValue& v, double& out);
    bool Convert(const char* key, const FieldValue& v, float& out);
    bool Convert(const char* key, const FieldValue& v, Vec2& out);
    bool Convert(const char* key, const FieldValue& v, Vec3& out);
    bool Convert(const char* key, const FieldValue& v, Color& out);
    bool ConvertInt(const char* key, const FieldValue& v, long long& out);
    void FailRange(const char* key, long long n);
    template <typename T>
    bool Convert(const char* key, const FieldValue& v, T& out) requires(std::is_integral_v<T> || std::is_enum_v<T>) {
        long long n;
        if (!ConvertInt(key, v, n)) return false;
        using U = typename std::conditional_t<std::is_enum_v<T>, std::underlying_type<T>, std::type_identity<T>>::type;
        if constexpr (sizeof(U) < sizeof(long long) || std::is_unsigned_v<U>) {
            if (n < 0 && std::is_unsigned_v<U>) {
                FailRange(key, n);
                return false;
            }
            if constexpr (sizeof(U) < sizeof(long long)) {
                if (n < (long long)std::numeric_limits<U>::min() || n > (long long)std::numeric_limits<U>::max()) {
                    FailRange(key, n);
                    return false;
                }
            }
        }
        out = static_cast<T>(n);
        return true;
    }
    template <typename T>
    bool Convert(const char* key, const FieldValue& v, std::vector<T>& out) {
        if (!IsList(v)) {
            Fail(key, "expected a list, found " + Describe(v));
            return false;
        }
        const size_t n = ListSize(v);
        std::vector<T> tmp(n);
        for (size_t i = 0; i < n; ++i) {
            std::string k = std::string(key) + "[" + std::to_string(i) + "]";
            if constexpr (std::is_same_v<T, bool>) {
                bool b;
                if (!Convert(k.c_str(), ListItem(v, i), b)) return false;
                tmp[i] = b;
            } else {
                if (!Convert(k.c_str(), ListItem(v, i), tmp[i])) return false;
            }
        }
        out = std::move(tmp);
        return true;
    }

    const FieldValue& data_;
    mutable std::vector<std::string> asked_;  // every key Read looked at
    LoadContext& ctx_;
    GameObject& object_;
    const char* typeName_;
};

}  // namespace engine
