// One copy of the program for each user and display. The first copy listens on a socket in
// the user's private runtime folder; a later copy that reaches it asks it to come to the front
// and ends. A socket file left by a copy that crashed answers no one, so it is taken over.
// Only a peer of the same user is heeded, on either side.
#pragma once

#include <string>

// The socket's path for this user and display: $XDG_RUNTIME_DIR, else a folder of ours in the
// temporary folder that only the user may enter.
std::string single_instance_socket_path(const std::string& display);

enum class instance_claim {
  first,         // this copy runs alone and now listens
  other_raised,  // another copy runs and was asked to come to the front
  failed,        // no socket could be made: this copy runs without the check
};
instance_claim claim_single_instance(const std::string& socket_path);

// The listening socket (-1 when none), to be watched for readability by the host's loop, and
// the handling of what arrived: each request to come to the front calls the procedure.
int single_instance_socket();
void serve_single_instance(void (*bring_to_front)());
// Closes the socket and removes its file.
void release_single_instance();
