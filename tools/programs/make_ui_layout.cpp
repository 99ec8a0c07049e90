// Writes a UI frame file and template file from their readable description.
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "writers/UiLayoutWriter.h"

namespace {

// Prints the usage line and then the description format text from QuorTools::kUiLayoutTextHelp;
// `out` is stdout when help is asked for and stderr on a usage error.
void PrintHelp(std::FILE* out)
{
    std::fprintf(out,
                 "usage: make_ui_layout <description> <frame file (.fmr)> <template file (.cmr)>\n"
                 "\n"
                 "Reads the description and writes both files; a bad line is reported with its\n"
                 "number and nothing is written (exit status 1).\n\n%s",
                 QuorTools::kUiLayoutTextHelp);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
        PrintHelp(stdout);
        return 0;
    }
    // Any argument count other than three, or a lone argument that is not a help flag, ends with
    // status 2, which sets usage errors apart from the status 1 of read, parse and write failures.
    if (argc != 4) {
        PrintHelp(stderr);
        return 2;
    }
    // Binary mode hands the parser the file's bytes without any newline translation.
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "%s: cannot be read\n", argv[1]);
        return 1;
    }
    std::ostringstream text;
    text << in.rdbuf();
    QuorTools::UiLayout layout;
    std::string error;
    // The whole description is parsed before anything is written, so a bad line leaves both output
    // files untouched.
    if (!QuorTools::ParseUiLayoutText(text.str(), layout, error)) {
        std::fprintf(stderr, "%s: %s\n", argv[1], error.c_str());
        return 1;
    }
    if (!QuorTools::WriteUiLayout(layout, argv[2], argv[3])) {
        std::fprintf(stderr, "cannot write %s or %s\n", argv[2], argv[3]);
        return 1;
    }
    return 0;
}
