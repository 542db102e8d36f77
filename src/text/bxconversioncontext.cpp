/*
 * Keeps one context per thread, built at its first use there.
 */
#include "text/bxconversioncontext.h"

namespace brixo::Doc {

BxConversionContext &BxConversionContext::current()
{
    thread_local BxConversionContext context;
    return context;
}

} // namespace brixo::Doc
