#pragma once
// The script's file functions: "readFileSync", "writeStrFileSync",
// "fs_exists", "fs_mkdir", "fs_rm", "fs_rmDir", "fs_rmDirSync",
// "fs_readdirSync", "fs_lstatSync", "fs_writeFileSync", "fs_readFileSync".
// Every path goes through JMFsSandbox first; a refused path gets the
// function's usual failure answer ("fs_lstatSync" throws "lstatSync error!")
// and a warning naming the function.
//
// The environment set-up registers them one by one in its global order
// (registerFileSystemGlobal with each name), or all at once, in their
// relative order, with registerFileSystemGlobals().
// Thread: script, everything here.
#include <JavaScriptCore/JavaScript.h>

#include <string>
#include <vector>

namespace zelo {

std::string jsReadFileSync(const char* path, const char* encoding);
void jsWriteStrFileSync(const char* path, JSValueRef text);
bool jsFsExists(const char* path);
bool jsFsMkdir(const char* path);
bool jsFsRm(const char* path);
bool jsFsRmDir(const char* path, JSValueRef, JSValueRef, JSValueRef);
bool jsFsRmDirSync(const char* path);
JSValueRef jsFsReaddirSync(const char* path);
JSValueRef jsFsLstatSync(const char* path);
bool jsFsWriteFileSync(const char* path, JSValueRef data);
JSValueRef jsFsReadFileSync(const char* path);

// The eleven script names, in their relative registration order.
const std::vector<std::string>& fileSystemGlobalNames();
// Registers the function of that script name on the current context's
// global object; false for a name that is not one of them.
bool registerFileSystemGlobal(const std::string& name);
void registerFileSystemGlobals();

} // namespace zelo
