// The tools whose work in documents or on models is not registered, and why.
#include "imagestore/windows/current_tool.h"
#include "shell/startup/hook_account.h"

namespace {

constexpr bool in_documents = false, on_models = true;

const tool_without_work tools[] = {
    {selection_tool, in_documents, "the selection tools"},
    {adjuster_tool, in_documents, "the floater adjuster"},
    {bucket_tool, in_documents, "the paint bucket"},
    {model_tool_9, in_documents, "none: it selects the objects of a model"},
    {text_tool, in_documents, "the text tool"},
    {frisket_tool, in_documents, "the frisket tools and the frisket list"},
    {model_tool_12, in_documents, "none: it turns the lights of a model"},
    {magnifier_tool, on_models, "the view tools on a model"},
    {grabber_tool, on_models, "the view tools on a model"},
    {rotation_tool, on_models, "the view tools on a model"},
    {selection_tool, on_models, "the selection tools (Command picks a colour on a model)"},
    {adjuster_tool, on_models, "the floater adjuster on a model (Command picks a colour)"},
    {bucket_tool, on_models, "the paint bucket on a model (Command picks a colour)"},
    {model_tool_9, on_models, "the object selection tool"},
    {text_tool, on_models, "the text tool on a model"},
    {frisket_tool, on_models, "none: friskets are drawn on documents"},
    {model_tool_12, on_models, "the light direction tool"},
};

}  // namespace

std::span<const tool_without_work> tools_without_work() { return tools; }
