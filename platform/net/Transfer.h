// One Internet transfer at a time into a local file: HTTP or HTTPS GET, or
// the retrieval of one file from an FTP server.
//
// libcurl's multi interface does the work, driven by a QTimer on the thread
// that starts the transfer (the user-interface thread): no thread of its own.
// A caller waits by running an event loop until Running() is false.
//
// What may happen is bounded:
//   - only http, https and ftp addresses; redirects only to http or https, at
//     most kMaxRedirects; TLS certificates and host names are verified;
//   - Limits: a connection must be made within `connect`, a byte must arrive
//     at least every `idle`, the transfer may not stay below `lowSpeed`
//     bytes a second for `lowSpeedTime` (a server trickling a byte now and
//     then, which the idle limit never catches, is given up within a
//     minute), the whole transfer must end within `total`, and the body may
//     not exceed maxBytes;
//   - the body goes byte for byte into a temporary file beside the target
//     (platform/files/WholeFile.h: the target's folder made first when
//     missing, every write and the sync checked) and replaces the target only
//     after a complete transfer: an HTTP status 200 after the redirects, or a
//     completed FTP retrieval. Any other end, a full disc too, is a failure,
//     and the target stays as it was (also when the process dies).
// The user name and password travel apart from the address and are never
// part of a state, a response text or a log.
//
// The progress is reported as the states 1 to 12 in their order:
//   1 resolving, 2 resolved, 3 connecting, 4 connected, 5 requesting,
//   6 request sent, 7 receiving, 8 received, 9 disconnecting,
//   10 disconnected, 11 error, 12 response completed.
// A successful transfer ends with 12 (the target is then in place); any
// failure with 11, after which ResponseCode and ResponseInfo tell why: the
// HTTP status and its reason, or libcurl's error code and text.
#pragma once

#include <QByteArray>
#include <QString>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>

namespace platform::net {

enum class State : int {
  None = 0,
  Resolving = 1,
  Resolved = 2,
  Connecting = 3,
  Connected = 4,
  Requesting = 5,
  RequestSent = 6,
  Receiving = 7,
  Received = 8,
  Disconnecting = 9,
  Disconnected = 10,
  Error = 11,
  ResponseCompleted = 12,
};

// How the transfer reaches the Internet.
enum class Access : int {
  System = 0,      // the proxy variables of the environment (http_proxy, https_proxy, ftp_proxy, no_proxy)
  Direct = 1,      // no proxy; the environment's proxy variables are ignored
  NamedProxy = 2,  // the proxy of Request::proxy ("address:port")
};

// The bounds of a transfer. Constants of the program; tests shorten them.
struct Limits {
  std::chrono::milliseconds connect{30000};  // to make the connection
  std::chrono::milliseconds idle{60000};     // without a received byte
  // Slower than this, on average, for lowSpeedTime in a row (libcurl counts
  // it in whole seconds).
  long lowSpeed = 100;  // bytes per second
  std::chrono::seconds lowSpeedTime{60};
  std::chrono::milliseconds total{3600000};  // from the start to the end
  int64_t maxBytes = int64_t{1} << 30;       // body size (1 GiB)
};
Limits& CurrentLimits();
// A fault seam for tests: when set, it is asked before each libcurl option of
// a transfer is set, with the option's number (CURLOPT_*), and a result other
// than 0 (CURLE_OK) is taken as libcurl's refusal of that option. Empty in
// the program.
using OptionFault = std::function<int(int option)>;
OptionFault& CurrentOptionFault();
constexpr long kMaxRedirects = 5;

struct Request {
  QString address;  // http://, https:// or ftp:// (see FtpAddress)
  Access access = Access::Direct;
  QString proxy;  // "address:port", for Access::NamedProxy
  QString userName;
  QString password;
  std::filesystem::path target;  // the file that the body replaces
  // An HTTP POST of this body when `post` is set (libcurl adds only Host,
  // Accept, Content-Length and Content-Type: application/x-www-form-urlencoded).
  bool post = false;
  QByteArray postBody;
};

// An ftp:// address of `path` on `server`: each segment of the path is
// percent-encoded, so that blanks, "..", "#" or "?" stay part of the remote
// name; a leading "/" is dropped (paths are taken from the login folder).
// `server` may carry a port ("host:21"). Empty when the server is empty or
// holds characters that cannot belong to a host.
QString FtpAddress(const QString& server, const QString& path);

// An address as typed or pasted, without the line breaks a paste may bring
// (a stored address is one line of the settings and of the recent list) and
// without blanks at either end.
QString CleanAddress(const QString& address);
// Whether an address carries a user name or password ("ftp://user:pw@host/").
bool HoldsCredentials(const QString& address);
// The address with its user name and password cut out, for every text that
// is shown or logged.
QString WithoutCredentials(const QString& address);

class Transfer {
 public:
  Transfer();
  ~Transfer();  // cancels a running transfer
  Transfer(const Transfer&) = delete;
  Transfer& operator=(const Transfer&) = delete;

  // Starts the transfer. False, with nothing started and no state reported,
  // when the address is not an http, https or ftp address, the temporary file
  // cannot be created, libcurl refuses one of the transfer's options (an
  // address longer than libcurl takes, say), or a transfer is already
  // running; Error() tells why.
  bool Start(const Request& request);
  // Ends a running transfer at once: no state is reported, the target stays.
  void Cancel();
  bool Running() const;
  // Runs an event loop until the transfer has ended. Returns Succeeded().
  bool Wait();

  bool Succeeded() const;
  int ResponseCode() const;
  QString ResponseInfo() const;
  // Why Start failed.
  QString Error() const;
  // Whether the local file failed, not the network: Start could not create
  // the temporary file (Error() tells why), or a transfer ended (state 11)
  // because the file refused the bytes or could not replace the target
  // (ResponseInfo() tells why). A caller tells it as a file that could not
  // be written, never as a connection that failed.
  bool WriteFailed() const;
  // Body bytes received so far.
  int64_t Received() const;

  // Called for each state in order, and with the received byte count.
  std::function<void(int state)> stateChanged;
  std::function<void(int64_t bytes)> progress;

 private:
  struct Impl;
  std::unique_ptr<Impl> d;
};

}  // namespace platform::net
