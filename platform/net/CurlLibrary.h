// libcurl, loaded when the first transfer needs it rather than with the
// program. libcurl brings some thirty libraries with it (TLS, Kerberos,
// LDAP, SSH), whose loading and set-up took longer at every start than
// anything the program itself does before its first chart; most runs never
// transfer anything.
#pragma once

#include <curl/curl.h>

namespace platform::net {

// The functions of libcurl the program calls.
struct CurlLibrary {
  decltype(&::curl_easy_init) easy_init;
  decltype(&::curl_easy_setopt) easy_setopt;
  decltype(&::curl_easy_getinfo) easy_getinfo;
  decltype(&::curl_easy_cleanup) easy_cleanup;
  decltype(&::curl_easy_strerror) easy_strerror;
  decltype(&::curl_easy_option_by_id) easy_option_by_id;
  decltype(&::curl_multi_init) multi_init;
  decltype(&::curl_multi_add_handle) multi_add_handle;
  decltype(&::curl_multi_remove_handle) multi_remove_handle;
  decltype(&::curl_multi_perform) multi_perform;
  decltype(&::curl_multi_poll) multi_poll;
  decltype(&::curl_multi_info_read) multi_info_read;
  decltype(&::curl_multi_cleanup) multi_cleanup;
  decltype(&::curl_multi_setopt) multi_setopt;
  decltype(&::curl_multi_socket_action) multi_socket_action;
  decltype(&::curl_share_init) share_init;
  decltype(&::curl_share_setopt) share_setopt;
  decltype(&::curl_slist_append) slist_append;
  decltype(&::curl_slist_free_all) slist_free_all;
};

// libcurl loaded and globally initialised on the first call (any thread);
// nullptr when it cannot be loaded or lacks one of the functions.
const CurlLibrary* Curl();

}  // namespace platform::net
