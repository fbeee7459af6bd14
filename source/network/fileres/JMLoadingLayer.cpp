#include "JMLoadingLayer.h"

#include "JMDownloadMgr.h"
#include "JMFileResManager.h"
#include "JMFileResUrlBytes.h"
#include "JMScriptRuntime.h"
#include "JSDownloadGlobals.h"
#include "JMMorix.h"
#include "JMPageChange.h"
#include "JMScriptEnvironment.h"
#include "JSDOMParser.h"
#include "JSNetworkTarget.h"
#include "JSWebSocket.h"
#include "JSXmlAttr.h"
#include "JSXmlDocument.h"
#include "JSXmlNode.h"
#include "JSZip.h"
#include "JsAppCache.h"
#include "JsFile.h"
#include "JsFileReader.h"
#include "XMLHttpRequest.h"

namespace zelo {

namespace {

// Thread: script, at the start of every context. The resources and the
// per-site download rules of the page before (a reload) go; its downloads
// are stopped first, and completions still on their way find their
// resource's token gone.
void startPage() {
  JMFileResManager* manager = currentFileResManager();
  if (!manager) return;
  if (JMDownloadMgr* downloads = manager->downloads()) {
    downloads->stopCurTask();
    downloads->clearAllQueues();
    downloads->clearSiteRules();
  }
  manager->clear();
}

} // namespace

JMFileResManager* currentFileResManager() {
  JMMorix* morix = JMMorix::getInstance();
  return morix ? morix->fileResManager().get() : nullptr;
}

void installLoadingLayer() {
  JMMorix::LoadingLayer layer;
  layer.start = [](int downloadThreadNum, IMorixThreadCmdMgr* target) {
    JMDownloadMgr* downloads = JMDownloadMgr::getInstance();
    downloads->init(downloadThreadNum);
    return std::make_shared<JMFileResManager>(downloads, target);
  };
  layer.stop = [] {
    setNetworkCommandTarget(nullptr);
    JMDownloadMgr::delInstance();
  };
  JMMorix::provideLoadingLayer(std::move(layer));
  provideFileResUrlBytes();
  provideEnvStep(JMEnvStep::FileClasses, [] {
    startPage();
    JsFile::defineJSClass();
    JsFileReader::defineJSClass();
  });
  provideEnvStep(JMEnvStep::XMLHttpRequest, [] { XMLHttpRequest::defineJSClass(); });
  provideEnvStep(JMEnvStep::XmlDocument, [] {
    // WebSocket and XML objects post their results through this target.
    JMScriptRuntime* runtime = JMScriptRuntime::getInstance();
    setNetworkCommandTarget(runtime ? runtime->commandTarget() : nullptr);
    JSXmlDocument::defineJSClass();
    JSXmlNode::defineJSClass();
    JSXmlAttr::defineJSClass();
    JSDOMParser::defineJSClass();
  });
  provideEnvStep(JMEnvStep::AppCache, [] { JsAppCache::defineJSClass(); });
  provideEnvStep(JMEnvStep::WebSocket, [] { JSWebSocket::defineJSClass(); });
  provideEnvStep(JMEnvStep::Zip, [] { JSZip::defineJSClass(); });
  providePageUrlHook(&changePageUrl);
  for (const char* name : {"downloadBigFile", "downloadGetHeader"})
    provideGlobalFunction(name, [name] {
      JMScriptRuntime* runtime = JMScriptRuntime::getInstance();
      registerDownloadGlobal(name, runtime ? runtime->commandTarget() : nullptr);
    });
}

} // namespace zelo
