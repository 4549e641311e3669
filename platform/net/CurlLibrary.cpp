#include "platform/net/CurlLibrary.h"

#include <dlfcn.h>

namespace platform::net {
namespace {

// The library's file by its binary interface's name (version 4 since 2006).
constexpr char kSoname[] = "libcurl.so.4";

template <typename Function>
bool Resolve(void* library, const char* name, Function& out) {
  out = reinterpret_cast<Function>(dlsym(library, name));
  return out != nullptr;
}

const CurlLibrary* Load() {
  // Kept loaded for the rest of the run.
  void* library = dlopen(kSoname, RTLD_NOW | RTLD_LOCAL);
  if (!library) return nullptr;
  static CurlLibrary curl;
  decltype(&::curl_global_init) globalInit = nullptr;
  const bool complete =
      Resolve(library, "curl_global_init", globalInit) && Resolve(library, "curl_easy_init", curl.easy_init) &&
      Resolve(library, "curl_easy_setopt", curl.easy_setopt) &&
      Resolve(library, "curl_easy_getinfo", curl.easy_getinfo) &&
      Resolve(library, "curl_easy_cleanup", curl.easy_cleanup) &&
      Resolve(library, "curl_easy_strerror", curl.easy_strerror) &&
      Resolve(library, "curl_easy_option_by_id", curl.easy_option_by_id) &&
      Resolve(library, "curl_multi_init", curl.multi_init) &&
      Resolve(library, "curl_multi_add_handle", curl.multi_add_handle) &&
      Resolve(library, "curl_multi_remove_handle", curl.multi_remove_handle) &&
      Resolve(library, "curl_multi_perform", curl.multi_perform) &&
      Resolve(library, "curl_multi_poll", curl.multi_poll) &&
      Resolve(library, "curl_multi_info_read", curl.multi_info_read) &&
      Resolve(library, "curl_multi_cleanup", curl.multi_cleanup) &&
      Resolve(library, "curl_multi_setopt", curl.multi_setopt) &&
      Resolve(library, "curl_multi_socket_action", curl.multi_socket_action) &&
      Resolve(library, "curl_share_init", curl.share_init) &&
      Resolve(library, "curl_share_setopt", curl.share_setopt) &&
      Resolve(library, "curl_slist_append", curl.slist_append) &&
      Resolve(library, "curl_slist_free_all", curl.slist_free_all);
  if (!complete || globalInit(CURL_GLOBAL_DEFAULT) != CURLE_OK) return nullptr;
  return &curl;
}

}  // namespace

const CurlLibrary* Curl() {
  static const CurlLibrary* const curl = Load();
  return curl;
}

}  // namespace platform::net
