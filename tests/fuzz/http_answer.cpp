// A server's HTTP answer (status line, headers, body in every framing), fed
// in pieces as a connection delivers it: the first byte chooses the piece
// size, and a second reading feeds it whole; both must read it alike.
#include <cstdlib>

#include "sdk/HttpAnswerReader.h"
#include "tests/fuzz/FuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const size_t piece = data[0] % 16 + 1;
  const std::string text = fuzz::Text(data + 1, size - 1);
  sdk::HttpAnswerReader pieces(4096), whole(4096);
  for (size_t at = 0; at < text.size() && !pieces.Finished(); at += piece)
    pieces.Feed(std::string_view(text).substr(at, piece));
  pieces.End();
  whole.Feed(text);
  whole.End();
  if (pieces.Done() != whole.Done() || pieces.Error() != whole.Error() || pieces.Body() != whole.Body())
    std::abort();
  if (pieces.Done() && pieces.Body().size() > 4096) std::abort();
  (void)pieces.Header("Retry-After");
  return 0;
}
