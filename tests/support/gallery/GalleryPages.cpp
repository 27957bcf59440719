#include "support/gallery/GalleryPages.h"

#include <algorithm>

namespace gallery {

namespace {
std::vector<Page>& Registry()
{
    static std::vector<Page> pages;
    return pages;
}
} // namespace

bool RegisterPage(const Page& page)
{
    auto& pages = Registry();
    pages.push_back(page);
    std::sort(pages.begin(), pages.end(), [](const Page& a, const Page& b) { return a.key < b.key; });
    return true;
}

const std::vector<Page>& Pages()
{
    return Registry();
}

} // namespace gallery
