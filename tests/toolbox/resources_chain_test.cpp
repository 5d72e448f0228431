// The search chain and the byte-order callback.
#include <fstream>
#include <iterator>

#include "tests/toolbox/resources_fixture.h"

namespace {

constexpr ResType chain_data = four_cc("DATA");

TEST_F(ResourceFolder, SearchStartsAtTheCurrentFileAndGoesToOlderOnes) {
  make_file("system", {{chain_data, 1, "", 0, "system 1"}, {chain_data, 2, "Two", 0, "system 2"}});
  make_file("program", {{chain_data, 1, "", 0, "program 1"}, {chain_data, 3, "", 0, "program 3"}});
  make_file("document", {{chain_data, 1, "", 0, "document 1"}});
  // Each open adds a file on top of the chain and makes it current, so document is searched first,
  // then program, then system.
  short system = open("system", fsRdPerm);
  short program = open("program");
  short document = open("document");
  EXPECT_EQ(CurResFile(), document);

  EXPECT_EQ(data_of(GetResource(chain_data, 1)), "document 1");
  EXPECT_EQ(data_of(GetResource(chain_data, 3)), "program 3");
  auto two = pascal("two");
  // The name lookup ignores case: "two" finds the resource named "Two".
  EXPECT_EQ(data_of(GetNamedResource(chain_data, two.data())), "system 2");
  EXPECT_EQ(HomeResFile(GetResource(chain_data, 2)), system);
  // Get1Resource looks in the current file only, and the document has no ID 3.
  EXPECT_EQ(Get1Resource(chain_data, 3), nullptr);
  // Counting through the chain gives document 1, program 2 and system 2.
  EXPECT_EQ(CountResources(chain_data), 5);
  EXPECT_EQ(Count1Resources(chain_data), 1);
  EXPECT_EQ(data_of(GetIndResource(chain_data, 3)), "program 3");  // document's 1, then program's two

  UseResFile(program);
  EXPECT_EQ(data_of(GetResource(chain_data, 1)), "program 1");  // newer files are not searched
  // From program the count drops to program 2 plus system 2.
  EXPECT_EQ(CountResources(chain_data), 4);

  UseResFile(document);
  // Closing the current file makes the next older file current.
  close(document);
  EXPECT_EQ(CurResFile(), program);
  UseResFile(document);
  // A closed reference number is refused and reported through ResError.
  EXPECT_EQ(ResError(), resFNotFound);
  EXPECT_EQ(open("program"), program);  // already open: the same file
}

TEST_F(ResourceFolder, SystemFilesOpenAtTheBottomOfTheChain) {
  make_file("ASIPORT.RSR", {{chain_data, 1, "", 0, "porting library"}});
  make_file("TARNWICK.RSR", {{chain_data, 1, "", 0, "program"}, {chain_data, 2, "", 0, "program 2"}});
  ASSERT_EQ(open_system_resource_files(folder_), noErr);
  short program = CurResFile();
  opened_.push_back(program);
  UseResFile(program);
  EXPECT_EQ(data_of(GetResource(chain_data, 1)), "program");
  // Index 3 passes program's two resources and lands on the porting library's, so its home is the
  // file opened beneath the program.
  short porting = HomeResFile(GetIndResource(chain_data, 3));
  // The porting library goes at the front of opened_, matching its place below the program in the
  // chain.
  opened_.insert(opened_.begin(), porting);
  EXPECT_NE(porting, program);
  EXPECT_EQ(ResError(), noErr);
}

// Swaps the 16-bit words of the data: the conversion of a table type whose data are words.
struct FlipLog {
  std::vector<std::pair<short, short>> calls;  // direction, type index
};
FlipLog flip_log;

void swap_words(short direction, short type_index, long size, void* data) {
  flip_log.calls.emplace_back(direction, type_index);
  auto* bytes = static_cast<uint8_t*>(data);
  // The loop stops at the last full pair, so a trailing odd byte is left as it is.
  for (long i = 0; i + 1 < size; i += 2) std::swap(bytes[i], bytes[i + 1]);
}

// WORD is listed at indexes 1 and 2, and the test expects the callback to receive 1, the first
// match.
const OSType kFlipTypes[] = {four_cc("nrct"), four_cc("WORD"), four_cc("WORD"), 0};

TEST_F(ResourceFolder, ByteOrderCallbackRunsAfterLoadAndBeforeWrite) {
  make_file("f", {{four_cc("WORD"), 1, "", 0, std::string("\x12\x34\x56\x78", 4)}, {chain_data, 1, "", 0, "ab"}});
  set_resource_flip(swap_words, kFlipTypes);
  flip_log = {};
  short ref = open("f");
  Handle words = Get1Resource(four_cc("WORD"), 1);
  // After loading, each pair of bytes appears swapped from the file's order.
  EXPECT_EQ(data_of(words), std::string("\x34\x12\x78\x56", 4));
  EXPECT_EQ(data_of(Get1Resource(chain_data, 1)), "ab");  // not in the table
  // Only the WORD resource is converted; the DATA resource does not trigger the callback.
  ASSERT_EQ(flip_log.calls.size(), 1u);
  EXPECT_EQ(flip_log.calls[0], std::make_pair(short(kResourceFlipToMemory), short(1)));  // the first index

  (*words)[0] = 0x00;  // memory order: the word 0x3400 becomes 0x3400 with low byte 0x00
  ChangedResource(words);
  WriteResource(words);
  EXPECT_EQ(flip_log.calls.back(), std::make_pair(short(kResourceFlipToFile), short(1)));
  // Writing converts toward file order without changing the handle, which stays in memory order.
  EXPECT_EQ(data_of(words), std::string("\x00\x12\x78\x56", 4));  // still in memory order
  close(ref);
  // The callback is global, so it is removed before the test ends.
  set_resource_flip(nullptr, nullptr);

  std::ifstream raw(path("f"), std::ios::binary);
  std::string file((std::istreambuf_iterator<char>(raw)), {});
  // The file holds the written data in file order, with each pair swapped back.
  EXPECT_NE(file.find(std::string("\x12\x00\x56\x78", 4)), std::string::npos);  // file order on disk
}

}  // namespace
