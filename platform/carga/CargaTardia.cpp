// The resolver behind the functions of libraries loaded on first use (korvelta_lazy_library in
// cmake/Korvelta.cmake): the first call of such a function lands here, through the entry the
// build wrote for it, with the library's and the function's names; the library is loaded, the
// function's address is kept in the entry's slot for the next calls, and the call goes on to it.
#include <dlfcn.h>

#include <atomic>

#include <QtGlobal>

extern "C" __attribute__((visibility("hidden"))) void* korv_carga_tardia_resolve(const char* biblioteca,
                                                                                  const char* funcao,
                                                                                  std::atomic<void*>* slot)
{
    // dlopen counts its opens of a library already loaded: each function's first call opens it
    // again, a few dozen times per library in all, and none is ever closed.
    void* aberta = dlopen(biblioteca, RTLD_NOW | RTLD_LOCAL);
    if (!aberta)
        qFatal("não foi possível carregar %s: %s", biblioteca, dlerror());
    void* endereco = dlsym(aberta, funcao);
    if (!endereco)
        qFatal("%s não tem %s: %s", biblioteca, funcao, dlerror());
    slot->store(endereco, std::memory_order_release);
    return endereco;
}
