/*
 * Converts between the on-disk resource layout and map records, always handling the file whole.
 * read_resource_map checks the header and the map of an open descriptor and reads only each
 * resource's length word, so its records give the absolute position and length of every resource's
 * data. write_resource_file copies the map and asks a ResourceDataSource for each resource's bytes
 * in map order. lay_out_file then builds the complete file in memory, and the result replaces the
 * target path through a temporary file and a rename. On both sides data_position lies just past
 * the 4-byte length word, and lay_out_file subtracts 4 again when it stores the map's data offset.
 */
#include "toolbox/resources/file_format.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "toolbox/resources/big_endian.h"

namespace {

constexpr uint32_t kHeaderSize = 16;
constexpr uint32_t kDataStart = 256;  // the header, then room reserved for the system and the program
// The 28-byte map head repeats the 16-byte header; bytes 22-23 hold the map attributes, 24-25 the
// type list offset and 26-27 the name list offset.
constexpr uint32_t kMapHeadSize = 28;
constexpr uint32_t kTypeEntrySize = 8;
constexpr uint32_t kReferenceSize = 12;
// A name offset meaning "no name", so real name offsets must stay below it.
constexpr uint16_t kNoName = 0xFFFF;
// Reference lists store data offsets in 24 bits, so no resource may start further into the data
// than this.
constexpr uint32_t kMaxDataOffset = 0xFFFFFF;

// Loops because write may accept fewer bytes than asked. An interrupted call is retried, a full
// disk becomes dskFulErr, and any other failure or a zero-byte write becomes writErr.
OSErr write_all(int fd, const std::vector<uint8_t>& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t put = write(fd, bytes.data() + done, bytes.size() - done);
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) return errno == ENOSPC ? dskFulErr : writErr;
    done += size_t(put);
  }
  return noErr;
}

// A count stored as count - 1: 0xFFFF stands for none.
uint32_t stored_count(const uint8_t* p) { return (uint32_t(read_be16(p)) + 1) & 0xFFFF; }

}  // namespace

// pread reads at an explicit offset without moving the descriptor's position. Short reads advance
// the buffer and the position, and an end of file before count bytes reports readErr just like a
// failure.
OSErr read_file_bytes(int fd, void* buffer, size_t count, uint64_t position) {
  auto* bytes = static_cast<uint8_t*>(buffer);
  while (count > 0) {
    ssize_t got = pread(fd, bytes, count, off_t(position));
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return readErr;
    bytes += got;
    count -= size_t(got);
    position += uint64_t(got);
  }
  return noErr;
}

OSErr read_resource_map(int fd, ResourceMapRecord* map) {
  struct stat status;
  if (fstat(fd, &status) != 0) return ioErr;
  const uint64_t file_size = uint64_t(status.st_size);
  if (file_size == 0) return eofErr;
  if (file_size < kHeaderSize) return mapReadErr;

  uint8_t header[kHeaderSize];
  if (OSErr err = read_file_bytes(fd, header, kHeaderSize, 0)) return err;
  const uint64_t data_offset = read_be32(header);
  const uint64_t map_offset = read_be32(header + 4);
  const uint64_t data_length = read_be32(header + 8);
  const uint64_t map_length = read_be32(header + 12);
  // The sums are done in 64 bits so that an offset plus a length near 4 GiB cannot wrap past the
  // size check. The map must hold at least its head and the 2-byte type count.
  if (data_offset + data_length > file_size || map_offset + map_length > file_size ||
      map_length < kMapHeadSize + 2)
    return mapReadErr;

  std::vector<uint8_t> m(map_length);
  if (OSErr err = read_file_bytes(fd, m.data(), m.size(), map_offset)) return err;
  // Both offsets are relative to the start of the map.
  const uint32_t type_list = read_be16(&m[24]);
  const uint32_t name_list = read_be16(&m[26]);
  // The count word is checked before it is read, and then the whole type list; a stored 0x0001
  // means 2 types, which needs type_list + 2 + 16 bytes.
  if (type_list + 2 > map_length) return mapReadErr;
  const uint32_t type_count = stored_count(&m[type_list]);
  if (type_list + 2 + uint64_t(type_count) * kTypeEntrySize > map_length) return mapReadErr;

  // The result is built aside and moved into *map only after every check passes, so on any error
  // the caller's map is unchanged.
  ResourceMapRecord result;
  result.attributes = read_be16(&m[22]);
  for (uint32_t t = 0; t < type_count; ++t) {
    const uint8_t* entry = &m[type_list + 2 + t * kTypeEntrySize];
    ResourceTypeRecord type{read_be32(entry), {}};
    const uint32_t count = stored_count(entry + 4);
    // A reference list's offset counts from the type list, not from the map start.
    const uint64_t references = uint64_t(type_list) + read_be16(entry + 6);
    if (references + uint64_t(count) * kReferenceSize > map_length) return mapReadErr;
    for (uint32_t r = 0; r < count; ++r) {
      const uint8_t* reference = &m[references + r * kReferenceSize];
      ResourceRecord record;
      record.id = int16_t(read_be16(reference));
      record.attributes = reference[4];
      const uint16_t name_offset = read_be16(reference + 2);
      if (name_offset != kNoName) {
        const uint64_t name_at = uint64_t(name_list) + name_offset;
        // A name is a length byte followed by that many characters, and both must lie inside the
        // map.
        if (name_at >= map_length || name_at + 1 + m[name_at] > map_length) return mapReadErr;
        record.name.assign(reinterpret_cast<const char*>(&m[name_at + 1]), m[name_at]);
      }
      // The 24-bit offset counts from the start of the data section and points at the resource's
      // length word.
      const uint64_t data_at = read_be24(reference + 5);
      // Both the length word and the bytes it announces must fit in the data section; with data_at
      // 10 and a length of 100, data_length must be at least 114.
      if (data_at + 4 > data_length) return mapReadErr;
      uint8_t length_word[4];
      if (OSErr err = read_file_bytes(fd, length_word, 4, data_offset + data_at)) return err;
      record.data_length = read_be32(length_word);
      if (data_at + 4 + record.data_length > data_length) return mapReadErr;
      record.data_position = uint32_t(data_offset + data_at + 4);
      type.resources.push_back(std::move(record));
    }
    result.types.push_back(std::move(type));
  }
  *map = std::move(result);
  return noErr;
}

namespace {

// Lays out the whole file in memory; the records of `laid_out` get their new positions.
OSErr lay_out_file(ResourceMapRecord* laid_out, const ResourceDataSource& data, std::vector<uint8_t>* out) {
  std::vector<uint8_t>& file = *out;
  // Reserves the first 256 bytes as zeros; the header is copied over the first 16 once the lengths
  // are known.
  file.assign(kDataStart, 0);
  std::vector<uint8_t> bytes;
  for (ResourceTypeRecord& type : laid_out->types) {
    for (ResourceRecord& record : type.resources) {
      bytes.clear();
      // The source is called once per record, type by type in map order; write_file pairs each
      // call with its entry by counting calls.
      if (OSErr err = data(type.type, record, &bytes)) return err;
      // Checked before appending: the length word's offset must fit 24 bits and the file must stay
      // within 32-bit sizes.
      if (file.size() - kDataStart > kMaxDataOffset || bytes.size() > UINT32_MAX - file.size()) return writErr;
      append_be32(file, uint32_t(bytes.size()));
      // The position points past the length word just appended, as read_resource_map's positions
      // do.
      record.data_position = uint32_t(file.size());
      record.data_length = uint32_t(bytes.size());
      file.insert(file.end(), bytes.begin(), bytes.end());
    }
  }
  const uint32_t data_length = uint32_t(file.size() - kDataStart);

  // The map: head, type list, reference lists, name list.
  std::vector<uint8_t> map(kMapHeadSize, 0);
  // A count is stored minus one, so zero types truncates to 0xFFFF, which stored_count reads back
  // as 0.
  append_be16(map, uint32_t(laid_out->types.size()) - 1);
  // Reference list offsets count from the type list: with 2 types the first list starts at 2 + 16
  // = 18.
  uint32_t references = 2 + uint32_t(laid_out->types.size()) * kTypeEntrySize;
  for (const ResourceTypeRecord& type : laid_out->types) {
    // Each list offset must fit its 16-bit field.
    if (references > 0xFFFF) return writErr;
    append_be32(map, type.type);
    append_be16(map, uint32_t(type.resources.size()) - 1);
    append_be16(map, references);
    references += uint32_t(type.resources.size()) * kReferenceSize;
  }
  std::vector<uint8_t> names;
  for (const ResourceTypeRecord& type : laid_out->types) {
    for (const ResourceRecord& record : type.resources) {
      append_be16(map, uint16_t(record.id));
      if (record.name.empty()) {
        append_be16(map, kNoName);
      } else {
        // Keeps name offsets below the no-name value, and each name's length within its one length
        // byte.
        if (names.size() >= kNoName || record.name.size() > 255) return writErr;
        append_be16(map, uint32_t(names.size()));
        names.push_back(uint8_t(record.name.size()));
        names.insert(names.end(), record.name.begin(), record.name.end());
      }
      map.push_back(record.attributes);
      // Converts the absolute position back to the length word's offset in the data, so the first
      // resource (position 260) gets 0.
      append_be24(map, record.data_position - 4 - kDataStart);
      // The 4 reserved bytes of each reference are zero.
      append_be32(map, 0);
    }
  }
  // The name list offset must fit its 16-bit field in the map head.
  if (map.size() > 0xFFFF) return writErr;
  const uint32_t name_list = uint32_t(map.size());
  map.insert(map.end(), names.begin(), names.end());

  uint8_t header[kHeaderSize];
  store_be32(header, kDataStart);
  store_be32(header + 4, kDataStart + data_length);
  store_be32(header + 8, data_length);
  store_be32(header + 12, uint32_t(map.size()));
  // The header goes both at the start of the file and into the first 16 bytes of the map head.
  std::copy(header, header + kHeaderSize, file.begin());
  std::copy(header, header + kHeaderSize, map.begin());
  map[22] = uint8_t(laid_out->attributes >> 8);
  map[23] = uint8_t(laid_out->attributes);
  // The type list always follows the 28-byte head directly.
  map[24] = 0;
  map[25] = kMapHeadSize;
  map[26] = uint8_t(name_list >> 8);
  map[27] = uint8_t(name_list);
  file.insert(file.end(), map.begin(), map.end());
  return noErr;
}

// The umask can only be read by setting it, so it is set to 0 and at once restored; the resulting
// mode is applied later with fchmod because mkstemp creates the file with mode 0600.
mode_t new_file_mode() {
  mode_t mask = umask(0);
  umask(mask);
  return 0666 & ~mask;
}

}  // namespace

OSErr write_resource_file(const std::string& path, ResourceMapRecord* map, const ResourceDataSource& data,
                          int* fd_out) {
  // Works on a copy, so the caller's map gets the new positions only when the file is in place.
  ResourceMapRecord laid_out = *map;
  std::vector<uint8_t> file;
  if (OSErr err = lay_out_file(&laid_out, data, &file)) return err;

  struct stat status;
  // An existing file keeps all its mode bits, including setuid, setgid and sticky; otherwise the
  // mode is what a new file would get under the umask.
  const mode_t mode = stat(path.c_str(), &status) == 0 ? (status.st_mode & 07777) : new_file_mode();
  std::string temporary = path + ".XXXXXX";
  // mkstemp fills in the XXXXXX in place; the temporary sits beside path, so the rename stays
  // within one file system.
  int fd = mkstemp(temporary.data());
  if (fd < 0) return errno == EACCES ? permErr : ioErr;
  OSErr err = write_all(fd, file);
  // fsync runs before the rename so that the new contents are on disk before they take the old
  // name.
  if (!err && (fchmod(fd, mode) != 0 || fsync(fd) != 0)) err = ioErr;
  if (!err && rename(temporary.c_str(), path.c_str()) != 0) err = ioErr;
  // On any failure the temporary is removed and the file at path is left as it was.
  if (err) {
    close(fd);
    unlink(temporary.c_str());
    return err;
  }
  *map = std::move(laid_out);
  // The descriptor mkstemp opened for reading and writing now names the renamed file.
  if (fd_out) *fd_out = fd; else close(fd);
  return noErr;
}
