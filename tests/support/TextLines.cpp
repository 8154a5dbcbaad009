/*
 * Splits text into lines and reads files whole for the tests.
 */
#include "support/TextLines.h"

#include <fstream>
#include <sstream>

std::vector<std::string> SplitLines(const std::string& text)
{
    std::vector<std::string> out;
    size_t start = 0;
    for (size_t lf; (lf = text.find('\n', start)) != std::string::npos; start = lf + 1)
        out.push_back(text.substr(start, lf + 1 - start));
    if (start < text.size())
        out.push_back(text.substr(start));
    return out;
}

std::string ReadWholeFile(const std::string& path)
{
    // Binary mode keeps the file's CR bytes as they are.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}
