/* The interface between the program and its file-format plug-in modules, in C, so that a module
 * may be written in C or C++. A module is a shared object with the extension ".ARP" in the
 * program's folder or below it. Its ".plugin_resources" section (platform/modules/
 * plugin_resources.h) holds its property list, "PIPL" 16000 (plugins/pipl.h), which names its
 * entry point, and may hold "rsrc" 1985, the zero-terminated name of a resource file beside the
 * module that the host opens for it while it is loaded.
 *
 * The host calls the entry point with a selector and a message whose first field is the
 * header below; the module answers 0 or a four-character code. From the header the module
 * reaches the basic suite, through which it asks for the other suites by name and version.
 * While it is loaded it may call the host's memory and file functions declared at the end. */
#ifndef TARNWICK_PLUGIN_INTERFACE_H
#define TARNWICK_PLUGIN_INTERFACE_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* A result: 0, or a four-character code whose first character is the most significant byte. */
typedef uint32_t ai_result;
#define AI_CODE(a, b, c, d) ((ai_result)(((uint32_t)(a) << 24) | ((uint32_t)(b) << 16) | ((uint32_t)(c) << 8) | (uint32_t)(d)))
#define AI_NO_ERROR 0u
#define AI_STOP AI_CODE('S', 'T', 'O', 'P')          /* the user stopped: nothing is reported */
#define AI_DEBUG AI_CODE('D', 'B', 'U', 'G')
#define AI_NO_MODULE AI_CODE('N', 'A', 'M', '?')     /* the module or its entry cannot be loaded */
#define AI_BAD_PARAMETER AI_CODE('P', 'A', 'R', 'M')
#define AI_NO_SUITE AI_CODE('S', 'T', 'E', '?')
#define AI_NO_MEMORY AI_CODE('!', 'M', 'E', 'M')
#define AI_NO_DOCUMENT AI_CODE('D', 'O', 'C', '?')
#define AI_CANNOT AI_CODE('C', 'A', 'N', 'T')

/* The selectors. */
#define AI_STARTUP_SELECTOR "AI Startup Plug-in"
#define AI_UNLOAD_SELECTOR "AI Unload Plug-in"
#define AI_RELOAD_SELECTOR "AI Reload Plug-in"
#define AI_ABOUT_SELECTOR "AI About Plug-in"
#define AI_GET_FILE_FORMAT_SELECTOR "AI Get File Format Parameters"
#define AI_GO_FILE_FORMAT_SELECTOR "AI Go File Format"
#define AI_GET_FILTER_SELECTOR "AI Get Filter Parameters"
#define AI_GO_FILTER_SELECTOR "AI Go Filter"
#define AI_FILE_CLOSE_HOOK_SELECTOR "AI File Close Hook"

/* The basic suite: the two functions through which a module gets and gives back suites. */
typedef struct ai_basic_suite {
  ai_result (*acquire_suite)(const char* name, int32_t version, const void** table);
  ai_result (*release_suite)(const char* name, int32_t version);
} ai_basic_suite;

/* The head of every message. The module's globals come in with each call and what it leaves in
 * the field is kept for its next call. */
typedef struct ai_message_record {
  void* plugin_reference; /* what the module gave when it registered the entry */
  void* globals;
  const ai_basic_suite* basic_suite;
} ai_message_record;

/* A file: the volume (or working directory), the parent folder and a length-prefixed name. */
typedef struct file_specification {
  int16_t volume;
  uint8_t padding[2];
  uint32_t parent_folder;
  uint8_t name[256];
} file_specification;

/* The message of "AI Get File Format Parameters" and "AI Go File Format". */
enum { ai_option_read = 1, ai_option_write = 2, ai_option_import = 4 };
typedef struct ai_file_format_message {
  ai_message_record header;
  void* file_format_reference; /* the entry's plug-in reference */
  file_specification file;
  int32_t option; /* 1 read, 2 write (0 for an import by file type) */
} ai_file_format_message;

/* The message of "AI Get Filter Parameters" and "AI Go Filter". */
typedef struct ai_filter_message {
  ai_message_record header;
  void* filter_reference;
  void* parameters;
} ai_filter_message;

/* The entry point of a module: the name its property list gives it. */
typedef ai_result (*ai_entry_point)(const char* selector, void* message);

/* A slot that does nothing and answers 0. */
typedef ai_result (*ai_reserved_slot)(void);

/* "AI Block Suite", versions below 3. Blocks are the module's own memory. */
typedef struct ai_block_suite {
  ai_result (*allocate)(int32_t size, void** block);
  ai_result (*dispose)(void* block);
  ai_result (*reallocate)(void* block, int32_t size, void** new_block);
  ai_result (*size_of)(void* block, int32_t* size);
  ai_result (*nothing)(void);
  ai_result (*clear_pair)(uint32_t* first, uint32_t* second);
} ai_block_suite;

/* "AI File Format Suite", versions below 5. The data of a format: its file type and its title,
 * a length-prefixed string. The options: ai_option_read, ai_option_write, ai_option_import. */
typedef struct ai_file_format_data {
  uint32_t file_type;
  const uint8_t* title;
} ai_file_format_data;
typedef struct ai_file_format_suite {
  ai_result (*add_file_format)(void* plugin_reference, const char* name, const ai_file_format_data* data,
                               int32_t options, void** format_reference);
  ai_reserved_slot reserved[6];
} ai_file_format_suite;

/* "AI User Suite", versions below 3. Numbers are 16.16 fixed point; texts length-prefixed. */
typedef struct ai_user_suite {
  uint8_t (*cancel_check)(void);
  void (*update_progress)(int32_t current, int32_t maximum);
  void (*set_progress_text)(const char* text);
  void (*close_progress)(void);
  void (*fixed_to_string)(int32_t value, int16_t precision, uint8_t* text);
  void (*string_to_fixed)(const uint8_t* text, int32_t* value);
  void (*fixed_to_text)(int32_t value, int16_t precision, uint8_t* text);
  void (*parse_fixed)(const uint8_t* text, int32_t* value);
  void (*fixed_to_points)(int32_t value, uint8_t* text);
  void (*copy_parse_fixed)(const uint8_t* text, int32_t* value);
  ai_result (*unit_name)(int16_t unit, uint8_t* text);
} ai_user_suite;

/* The host's memory and files, for modules while they are loaded. Pointers and handles are the
 * host's (a handle is a pointer to a master pointer); a file is opened by its name and folder. */
void* host_new_pointer(int32_t size);
void host_dispose_pointer(void* pointer);
void** host_new_handle(int32_t size);
void host_dispose_handle(void** handle);
int32_t host_handle_size(void** handle);
int16_t host_set_handle_size(void** handle, int32_t size); /* 0 or the memory error */
void host_lock_handle(void** handle);
void host_unlock_handle(void** handle);
/* permission: 1 read, 2 write, 3 read and write. 0 and the file's reference, or the error. */
int16_t host_open_file(const file_specification* file, int8_t permission, int16_t* reference);
int16_t host_create_file(const file_specification* file, uint32_t creator, uint32_t file_type);
int16_t host_read_file(int16_t reference, int32_t* count, void* buffer);
int16_t host_write_file(int16_t reference, int32_t* count, const void* buffer);
int16_t host_file_length(int16_t reference, int32_t* length);
int16_t host_close_file(int16_t reference);

#ifdef __cplusplus
}
#endif

#endif
