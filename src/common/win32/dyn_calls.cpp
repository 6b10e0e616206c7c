#include "common/win32/dyn_calls.h"

#include <type_traits>

namespace plemora {
namespace {

// The SDK declares user32's (it has no ntdll header): the list must agree with it. Naming them in decltype
// imports nothing.
#define PLEMORA_DYN_AGREES(name, result, ...) \
    static_assert(std::is_same_v<name##Fn, decltype(&::name)>, #name " as the SDK declares it");
PLEMORA_USER32_CALLS(PLEMORA_DYN_AGREES)
#undef PLEMORA_DYN_AGREES

template <typename Function>
void Load(HMODULE module, const char* name, Function& function) {
    // Through void*: a FARPROC does not convert to another function pointer without a warning.
    function = module ? reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(module, name))) : nullptr;
}

DynCalls LoadAll() {
    DynCalls calls;
#define PLEMORA_DYN_LOAD(name, result, ...) Load(module, #name, calls.name);
    // Only as loaded already (user32 with a program that has windows, ntdll with any): nothing to free.
    HMODULE module = GetModuleHandleW(L"user32.dll");
    PLEMORA_USER32_CALLS(PLEMORA_DYN_LOAD)
    module = GetModuleHandleW(L"ntdll.dll");
    PLEMORA_NTDLL_CALLS(PLEMORA_DYN_LOAD)
#undef PLEMORA_DYN_LOAD
    return calls;
}

}  // namespace

const DynCalls& Dyn() {
    static const DynCalls calls = LoadAll();
    return calls;
}

}  // namespace plemora
