/*
 * Reads GDSII stream records one at a time, either from bytes already in memory or from a FILE
 * through a buffer that Hold refills, optionally with a ReadAhead thread reading blocks ahead.
 * Next returns each record as a view into that buffer, so the record's data is valid only until
 * the next call that can refill it. Each header is checked against kRules, a table of expected
 * data types and minimum data sizes built once. The first failure sets status_, and every later
 * Next returns false until Rewind. Before the first record, up to kNullAllowance zero words are
 * skipped.
 */
#include "convert/gds/record_reader.h"

#include <algorithm>
#include <array>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <thread>

#include "convert/gds/real8.h"
#include "convert/gds/record.h"

namespace gds {

namespace {
// The count of zero 16-bit words skipped before the first record; the 101st one stops the read.
constexpr int kNullAllowance = 100;

// The least data a record must carry to be read at all (its data type already checked).
std::size_t MinimumDataSize(int recordType, int dataType) {
  // Fixed least sizes: UNITS holds two 8-byte reals, COLROW two 2-byte integers, and XY at least
  // one point of two 4-byte integers.
  switch (recordType) {
    case kUnits:
      return 16;
    case kColRow:
      return 4;
    case kXy:
      return 8;
    default:
      // Other types that have an expected data type need one item of that type's size. Types with
      // none (a negative value) need no data.
      return ExpectedDataType(recordType) >= 0 ? static_cast<std::size_t>(DataTypeSize(dataType))
                                               : 0;
  }
}

// The checks of every record type, looked up once per record instead of worked out.
struct RecordRules {
  // Indexed by record type. Next checks that the type is at most kMaxRecordType before Check reads
  // this table.
  int expected[kMaxRecordType + 1];
  std::size_t minimum[kMaxRecordType + 1];
  RecordRules() {
    for (int type = 0; type <= kMaxRecordType; ++type) {
      expected[type] = ExpectedDataType(type);
      minimum[type] = expected[type] >= 0 ? MinimumDataSize(type, expected[type]) : 0;
    }
  }
};
const RecordRules kRules;
}  // namespace

const char* ReadStatusMessage(ReadStatus status) {
  switch (status) {
    case ReadStatus::kOk:
      return "";
    case ReadStatus::kTooManyNulls:
      return "Too Many Nulls in GDS Header ... Can't Continue";
    case ReadStatus::kDataTypeError:
      return "Data Type Error ... Can't Continue";
    case ReadStatus::kWrongDataType:
      return "Stream Data Type is Wrong";
    case ReadStatus::kWrongLength:
      return "Stream Record Length is Wrong";
    case ReadStatus::kUnexpectedEnd:
      return "GDS File Ends before ENDLIB ... Can't Continue";
    case ReadStatus::kReadError:
      return "GDS File Read Error ... Can't Continue";
  }
  return "";
}

// index counts 8-byte reals. A real that is not wholly inside the data gives 0.0; for example,
// with size 16, index 2 gives 0.0.
double GdsRecord::Real8(std::size_t index) const {
  if (8 * index + 8 > size) return 0.0;
  return DecodeReal8(data + 8 * index);
}

// Always returns false, so callers can write return Fail(...).
bool GdsReader::Fail(ReadStatus status) {
  status_ = status;
  return false;
}

namespace {
// A block read at a time; the largest record fits behind what is left of the one before.
constexpr std::size_t kReadBlock = 1 << 20;
// A record length is a 16-bit field, so no record is longer than this.
constexpr std::size_t kMaxRecord = 65535;
}  // namespace

// Reads a file from its current position on a thread of its own, a few blocks ahead of its reader,
// which takes the bytes in file order.
class ReadAhead {
 public:
  // Allocates all three blocks once, then starts the thread, which reads from the file's current
  // position.
  explicit ReadAhead(std::FILE* file) : file_(file) {
    for (Chunk& c : chunks_) c.bytes.reset(new std::uint8_t[kReadBlock]);
    thread_ = std::thread([this] { Fill(); });
  }
  // stop_ is set under the lock so that Fill's wait sees it. The join waits out any fread in
  // progress before the chunks are freed.
  ~ReadAhead() {
    {
      std::lock_guard<std::mutex> hold(lock_);
      stop_ = true;
    }
    changed_.notify_all();
    thread_.join();
  }
  ReadAhead(const ReadAhead&) = delete;
  ReadAhead& operator=(const ReadAhead&) = delete;

  // Up to n bytes of the file into `to`, at most what one block holds; 0 at the end of the file or
  // after a read error (then Failed()).
  std::size_t Read(std::uint8_t* to, std::size_t n) {
    std::unique_lock<std::mutex> hold(lock_);
    // Waits for a chunk that has been filled and not yet used up.
    changed_.wait(hold, [this] { return filled_ > taken_; });
    Chunk& c = chunks_[taken_ % kChunks];
    // A zero-size chunk marks end of file or an error. It is never taken, so every later Read also
    // returns 0.
    if (c.size == 0) {
      failed_ = c.failed;
      return 0;
    }
    const std::size_t count = std::min(n, c.size - c.offset);
    // The copy is made without the lock. Fill writes only chunk filled_ % 3, and that is never the
    // chunk being taken while filled_ - taken_ < 3.
    hold.unlock();
    std::memcpy(to, c.bytes.get() + c.offset, count);
    hold.lock();
    c.offset += count;
    // A chunk is freed only once it is fully copied, which wakes Fill to reuse it.
    if (c.offset == c.size) {
      ++taken_;
      changed_.notify_all();
    }
    return count;
  }
  bool Failed() const { return failed_; }

 private:
  static constexpr std::size_t kChunks = 3;
  struct Chunk {
    std::unique_ptr<std::uint8_t[]> bytes;
    std::size_t size = 0, offset = 0;
    bool failed = false;
  };

  void Fill() {
    for (;;) {
      std::unique_lock<std::mutex> hold(lock_);
      // At most kChunks chunks are filled ahead of the reader.
      changed_.wait(hold, [this] { return stop_ || filled_ - taken_ < kChunks; });
      if (stop_) return;
      Chunk& c = chunks_[filled_ % kChunks];
      hold.unlock();
      // fread runs without the lock, so the reader can copy from other chunks at the same time.
      c.size = std::fread(c.bytes.get(), 1, kReadBlock, file_);
      c.offset = 0;
      // A short last block is still data; a chunk is marked failed only when it read nothing and
      // the stream's error flag is set.
      c.failed = c.size == 0 && std::ferror(file_);
      hold.lock();
      ++filled_;
      changed_.notify_all();
      // The thread ends after handing out the end-of-file or error chunk.
      if (c.size == 0) return;
    }
  }

  std::FILE* file_;
  std::array<Chunk, kChunks> chunks_;
  std::mutex lock_;
  std::condition_variable changed_;
  // Both counters only grow; a chunk's index is its count modulo kChunks.
  std::size_t filled_ = 0, taken_ = 0;  // chunks read, chunks used up
  bool stop_ = false;
  bool failed_ = false;
  std::thread thread_;
};

// All size bytes are held from the start and there is no file, so Hold never refills.
GdsReader::GdsReader(const std::uint8_t* data, std::size_t size) : data_(data), size_(size), held_(size) {}

// held_ starts at 0, so the first Hold reads from the file into block_.
GdsReader::GdsReader(std::FILE* file, std::size_t size, bool readAhead)
    : data_(nullptr), size_(size), held_(0), file_(file), block_(kReadBlock + kMaxRecord), readAhead_(readAhead) {
  data_ = block_.data();
}

GdsReader::GdsReader(GdsReader&& other) noexcept
    : data_(other.data_), size_(other.size_), held_(other.held_), start_(other.start_), position_(other.position_),
      file_(other.file_), block_(std::move(other.block_)), readAhead_(other.readAhead_), ahead_(std::move(other.ahead_)),
      firstRecordRead_(other.firstRecordRead_), lastLength_(other.lastLength_), lastType_(other.lastType_),
      lastDataType_(other.lastDataType_), status_(other.status_) {
  // A file reader's data_ is pointed again at the moved block_; an in-memory reader keeps the
  // caller's bytes. The ReadAhead thread refers only to itself, so it survives the move.
  if (file_) data_ = block_.data();
}

GdsReader::~GdsReader() = default;

// Makes at least n unread bytes available from position_. The unread tail slides to the front and
// start_ grows by what was used, so start_ + position_ stays the offset in the stream. For
// example, with 1048576 held and position_ at 1048570, six bytes move and start_ grows by 1048570.
// Views from earlier records go stale.
bool GdsReader::Hold(std::size_t n) {
  if (held_ - position_ >= n) return true;
  // In-memory readers, and readers after any failure, never read further.
  if (!file_ || status_ != ReadStatus::kOk) return false;
  std::uint8_t* block = block_.data();
  const std::size_t left = held_ - position_;
  if (left > 0) std::memmove(block, block + position_, left);
  start_ += position_;
  position_ = 0;
  held_ = left;
  // Created at the first refill, so it starts reading where the stream stands at that moment.
  if (readAhead_ && !ahead_) ahead_ = std::make_unique<ReadAhead>(file_);
  while (held_ < n) {
    const std::size_t room = block_.size() - held_;
    const std::size_t got = ahead_ ? ahead_->Read(block + held_, room) : std::fread(block + held_, 1, room, file_);
    if (got == 0) {
      // End of file with no error returns false while status_ stays kOk, which Next reports as
      // kUnexpectedEnd.
      if (ahead_ ? ahead_->Failed() : std::ferror(file_) != 0) status_ = ReadStatus::kReadError;
      return false;
    }
    held_ += got;
  }
  return true;
}

void GdsReader::Rewind() {
  if (file_) {
    // The read-ahead thread is joined before fseek, so no fread runs while the stream moves.
    ahead_.reset();
    start_ = 0;
    held_ = 0;
    if (std::fseek(file_, 0, SEEK_SET) != 0) {
      position_ = 0;
      status_ = ReadStatus::kReadError;
      return;
    }
    // Clears the stream's end-of-file and error flags; the status reset below lets a failed reader
    // read again.
    std::clearerr(file_);
  }
  position_ = 0;
  firstRecordRead_ = false;
  lastLength_ = lastType_ = lastDataType_ = 0;
  status_ = ReadStatus::kOk;
}

bool GdsReader::Check(std::size_t dataSize) {
  const int expected = kRules.expected[lastType_];
  if (expected >= 0 && expected != lastDataType_) return Fail(ReadStatus::kWrongDataType);
  // A HEADER record is six bytes in all. The data type is checked before the lengths.
  if (lastType_ == kHeader && lastLength_ != 6) return Fail(ReadStatus::kWrongLength);
  if (dataSize < kRules.minimum[lastType_]) return Fail(ReadStatus::kWrongLength);
  return true;
}

bool GdsReader::Next(GdsRecord& record) {
  if (status_ != ReadStatus::kOk) return false;
  // Nearly every record lies whole in what is held: it is checked and handed out in one go, in the
  // order of the checks below.
  if (firstRecordRead_ && held_ - position_ >= 4) {
    const std::uint8_t* p = data_ + position_;
    const std::size_t length = (std::size_t{p[0]} << 8) | p[1];
    if (length >= 4 && length <= held_ - position_) {
      lastLength_ = static_cast<int>(length);
      lastType_ = p[2];
      lastDataType_ = p[3];
      // A record type beyond the table is reported as kTooManyNulls.
      if (lastType_ > kMaxRecordType) return Fail(ReadStatus::kTooManyNulls);
      if (lastDataType_ > kMaxDataType) return Fail(ReadStatus::kDataTypeError);
      // A length below 4, or a record not wholly held, falls through to the slow path, which reads
      // the same header again.
      if (!Check(length - 4)) return false;
      record.length = lastLength_;
      record.type = lastType_;
      record.dataType = lastDataType_;
      record.data = p + 4;
      record.size = length - 4;
      position_ += length;
      return true;
    }
  }
  int nulls = 0;
  for (;;) {
    if (!Hold(4)) return Fail(status_ == ReadStatus::kOk ? ReadStatus::kUnexpectedEnd : status_);
    lastLength_ = (data_[position_] << 8) | data_[position_ + 1];
    // After the first record, a zero length ends the skip and then fails at the length check
    // below.
    if (lastLength_ != 0 || firstRecordRead_) break;
    if (++nulls > kNullAllowance) return Fail(ReadStatus::kTooManyNulls);
    // Each null is two bytes, but Hold(4) is still required on the next pass.
    position_ += 2;
  }
  lastType_ = data_[position_ + 2];
  lastDataType_ = data_[position_ + 3];
  if (lastType_ > kMaxRecordType) return Fail(ReadStatus::kTooManyNulls);
  if (lastDataType_ > kMaxDataType) return Fail(ReadStatus::kDataTypeError);
  if (lastLength_ < 4) return Fail(ReadStatus::kWrongLength);
  // A header that cannot be right is told as such, also when the file ends before its length.
  const std::size_t dataSize = static_cast<std::size_t>(lastLength_) - 4;
  // Checked before Hold, so a bad header is reported as a wrong type or length, not as an early
  // end.
  if (!Check(dataSize)) return false;
  if (!Hold(static_cast<std::size_t>(lastLength_)))
    return Fail(status_ == ReadStatus::kOk ? ReadStatus::kUnexpectedEnd : status_);

  record.length = lastLength_;
  record.type = lastType_;
  record.dataType = lastDataType_;
  // data_ is read only after Hold, since Hold may have moved the bytes.
  record.data = data_ + position_ + 4;
  record.size = dataSize;
  position_ += static_cast<std::size_t>(lastLength_);
  firstRecordRead_ = true;
  return true;
}

// Shows the last header read, including one that failed its checks.
std::string GdsReader::HeaderLine() const {
  char line[80];
  std::snprintf(line, sizeof line, "GDS Record Header: RL=%d  RT=%d  DT=%d", lastLength_, lastType_,
                lastDataType_);
  return line;
}

// The text is cut to the record size and to kMaxGdsStringBytes, then at the first zero byte (the
// padding of odd-length GDS strings), then to limit. tooLong tells whether the text before the
// zero was longer than limit; for example, "ABCDE\0" with limit 3 gives "ABC" and true.
std::string ReadGdsString(const GdsRecord& record, std::size_t limit, bool* tooLong) {
  std::size_t n = record.size < kMaxGdsStringBytes ? record.size : kMaxGdsStringBytes;
  if (n == 0) {
    if (tooLong) *tooLong = false;
    return {};
  }
  const void* zero = std::memchr(record.data, 0, n);
  if (zero) n = static_cast<std::size_t>(static_cast<const std::uint8_t*>(zero) - record.data);
  if (tooLong) *tooLong = n > limit;
  if (n > limit) n = limit;
  return std::string(reinterpret_cast<const char*>(record.data), n);
}

}  // namespace gds
