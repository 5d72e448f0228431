// The tools whose work in documents or on models is not registered, and why.
#include "imagestore/windows/current_tool.h"
#include "shell/startup/hook_account.h"

namespace {

constexpr bool in_documents = false, on_models = true;

const tool_without_work tools[] = {
    {model_tool_9, in_documents, "none: it selects the objects of a model"},
    {model_tool_12, in_documents, "none: it adds lights to a model"},
    {frisket_tool, on_models, "none: friskets are drawn on documents"},
};

}  // namespace

std::span<const tool_without_work> tools_without_work() { return tools; }
