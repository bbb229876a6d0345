// libcurl is loaded with the web client's first request, not with the program. Linked, it and
// the libraries it pulls in (TLS, Kerberos, LDAP, SSH, IDN: about twenty-five) were mapped and
// relocated before main, and every library loaded after them, the GL driver and its LLVM above
// all, searched their symbols too: the first frame waited about 18 ms for a client whose first
// request comes later. The functions the client calls are defined here and forward to the
// library; without it they fail as curl itself does on a handle it could not make.

#define CURL_DISABLE_TYPECHECK  // the option checker's macros would rename the forwarders below
#include "engine/core/LazyLibrary.h"

#include <curl/curl.h>

#include <cstdarg>

namespace {

engine::LazyLibrary& curl() {
    static engine::LazyLibrary library("libcurl.so.4", "libcurl");
    return library;
}

template <class Function>
Function* symbol(const char* name) {
    return curl().symbol<Function>(name);
}

}  // namespace

#define TD_CURL_FORWARD(Ret, name, params, args, failed)              \
    extern "C" Ret name params {                                      \
        static auto* const real = symbol<Ret params>(#name);          \
        if (!real) return failed;                                     \
        return real args;                                             \
    }

TD_CURL_FORWARD(CURLcode, curl_global_init, (long flags), (flags), CURLE_FAILED_INIT)
TD_CURL_FORWARD(CURL*, curl_easy_init, (void), (), nullptr)
TD_CURL_FORWARD(void, curl_easy_cleanup, (CURL * handle), (handle), void())
TD_CURL_FORWARD(const char*, curl_easy_strerror, (CURLcode code), (code), "libcurl is not available")
TD_CURL_FORWARD(curl_slist*, curl_slist_append, (curl_slist * list, const char* text), (list, text), nullptr)
TD_CURL_FORWARD(void, curl_slist_free_all, (curl_slist * list), (list), void())
TD_CURL_FORWARD(CURLM*, curl_multi_init, (void), (), nullptr)
TD_CURL_FORWARD(CURLMcode, curl_multi_cleanup, (CURLM * multi), (multi), CURLM_BAD_HANDLE)
TD_CURL_FORWARD(CURLMcode, curl_multi_add_handle, (CURLM * multi, CURL* easy), (multi, easy), CURLM_BAD_HANDLE)
TD_CURL_FORWARD(CURLMcode, curl_multi_remove_handle, (CURLM * multi, CURL* easy), (multi, easy), CURLM_BAD_HANDLE)
TD_CURL_FORWARD(CURLMcode, curl_multi_perform, (CURLM * multi, int* running), (multi, running), CURLM_BAD_HANDLE)
TD_CURL_FORWARD(CURLMcode, curl_multi_poll,
                (CURLM * multi, curl_waitfd* extra, unsigned int count, int timeoutMs, int* numfds),
                (multi, extra, count, timeoutMs, numfds), CURLM_BAD_HANDLE)
TD_CURL_FORWARD(CURLMcode, curl_multi_wakeup, (CURLM * multi), (multi), CURLM_BAD_HANDLE)
TD_CURL_FORWARD(CURLMsg*, curl_multi_info_read, (CURLM * multi, int* left), (multi, left), nullptr)

// The two variadic calls take one more argument, whose type the option's number range gives.
extern "C" CURLcode curl_easy_setopt(CURL* handle, CURLoption option, ...) {
    using Setopt = CURLcode(CURL*, CURLoption, ...);
    static auto* const real = symbol<Setopt>("curl_easy_setopt");
    if (!real) return CURLE_FAILED_INIT;
    va_list ap;
    va_start(ap, option);
    CURLcode result;
    if (option < CURLOPTTYPE_OBJECTPOINT) result = real(handle, option, va_arg(ap, long));
    else if (option < CURLOPTTYPE_FUNCTIONPOINT) result = real(handle, option, va_arg(ap, void*));
    else if (option < CURLOPTTYPE_OFF_T) result = real(handle, option, va_arg(ap, void (*)()));
    else if (option < CURLOPTTYPE_BLOB) result = real(handle, option, va_arg(ap, curl_off_t));
    else result = real(handle, option, va_arg(ap, void*));
    va_end(ap);
    return result;
}

extern "C" CURLcode curl_easy_getinfo(CURL* handle, CURLINFO info, ...) {
    using Getinfo = CURLcode(CURL*, CURLINFO, ...);
    static auto* const real = symbol<Getinfo>("curl_easy_getinfo");
    if (!real) return CURLE_FAILED_INIT;
    va_list ap;
    va_start(ap, info);
    void* out = va_arg(ap, void*);  // every piece of information is written through a pointer
    va_end(ap);
    return real(handle, info, out);
}
