/*
 * Runs a web server inside the test process and points the program's globals at it, so that
 * program code and direct HTTP calls reach the same instance. Each test starts its own server in
 * SetUp, after the base fixture, and stops it in TearDown before the base fixture finishes.
 * Requests pass through a callback that records report posts and page paths under a mutex, and
 * tests read copies of those lists. Pages the program would open are collected in a list instead.
 */
#pragma once

// The stand-in web application on a free port of this machine, over the suite's database, with
// a logged user (ANA of company group 1) whose web credential is live.
#include <httplib.h>

#include <QDir>
#include <QTemporaryDir>
#include <mutex>

#include "FuncaoGlobal/UGlobais.h"
#include "FuncaoGlobal/UIniFiles.h"
#include "FuncaoGlobal/UWeb.h"
#include "platform/office/Planilha.h"
#include "platform/office/Zip.h"
#include "platform/ui/DialogHost.h"
#include "tests/frame/FrameDatabase.h"
#include "webapp/ServidorWeb.h"

namespace webtest {

// A status of 0 means that no HTTP response arrived, which keeps a failed connection distinct from
// a refusal such as 403.
struct RespostaTeste {
    int status = 0;
    std::string location;
    std::string cookie;
    std::string corpo;
};

class ServidorWebTeste {
public:
    void inicia(const QString& conexao, const QString& arquivos)
    {
        korv::webapp::ConfiguracaoServidorWeb cfg;
        cfg.conexao = conexao;
        cfg.pastaArquivos = arquivos;
        // Uploads go to a sibling of the files folder: "web" gives "web_envios".
        cfg.pastaEnvios = arquivos + QStringLiteral("_envios");
        cfg.intervaloCteMs = 100;
        // The callback captures this object, so the server must not outlive it. The lock is needed
        // because requests are recorded while the test may be reading the lists.
        cfg.registro = [this](const std::string& metodo, const std::string& caminho, const std::string& corpo) {
            std::lock_guard trava(m_trava);
            if (metodo == "POST" && caminho.find("korvrelgeral") != std::string::npos)
                m_pedidos.push_back(corpo);
            if (metodo == "GET")
                m_paginas.push_back(caminho);
        };
        m_servidor = std::make_unique<korv::webapp::ServidorWeb>(cfg);
        m_porta = m_servidor->inicia();
    }
    void para() { m_servidor.reset(); }
    // Valid only between inicia and para, since it dereferences the server.
    QString base() const { return m_servidor->base(); }
    // Each call uses a new client that keeps no cookies and follows no redirects, so a test sees
    // the first response and passes on the cookie itself.
    RespostaTeste get(const std::string& caminho, const std::string& cookie = {})
    {
        httplib::Client cliente("127.0.0.1", m_porta);
        httplib::Headers cabecalhos;
        if (!cookie.empty())
            cabecalhos.emplace("Cookie", cookie);
        auto r = cliente.Get("/" + caminho, cabecalhos);
        RespostaTeste resposta;
        if (!r)
            return resposta;
        resposta.status = r->status;
        resposta.location = r->get_header_value("Location");
        const std::string cabecalhoCookie = r->get_header_value("Set-Cookie");
        // Keeps the name=value pair and drops the attributes: "a=b; Path=/" becomes "a=b". Without
        // a semicolon the entire header is kept, and a missing header gives an empty string.
        resposta.cookie = cabecalhoCookie.substr(0, cabecalhoCookie.find(';'));
        resposta.corpo = r->body;
        return resposta;
    }
    // A multipart upload of one file to the upload page, with the query given.
    RespostaTeste envia(const std::string& consulta, const std::string& nome, const std::string& conteudo)
    {
        httplib::Client cliente("127.0.0.1", m_porta);
        const httplib::MultipartFormDataItems itens{{"AdapterFileField", conteudo, nome, "application/msword"}};
        auto r = cliente.Post("/wupdig/wup.cgi" + consulta, itens);
        RespostaTeste resposta;
        if (r) {
            resposta.status = r->status;
            resposta.corpo = r->body;
        }
        return resposta;
    }
    int porta() const { return m_porta; }
    // Bodies posted to the report service (recorded by the program's side of the test).
    std::vector<std::string> pedidosRelatorio()
    {
        std::lock_guard trava(m_trava);
        return m_pedidos;
    }

    // Paths (with their queries) of the pages asked for by GET.
    std::vector<std::string> paginasPedidas()
    {
        std::lock_guard trava(m_trava);
        return m_paginas;
    }

private:
    std::mutex m_trava;
    std::vector<std::string> m_pedidos;
    std::vector<std::string> m_paginas;
    // Declared after the mutex and the lists so that it is destroyed before them; the callback
    // uses both while the server lives.
    std::unique_ptr<korv::webapp::ServidorWeb> m_servidor;
    int m_porta = 0;
};

class ServicoWebTest : public frametest::FrameDatabaseTest {
protected:
    // Prepares the user once per suite. The password is set only when ANA has none, so running
    // again over the same database leaves an existing one alone.
    static void SetUpTestSuite()
    {
        FrameDatabaseTest::SetUpTestSuite();
        runScript("insert into dbo.modulousua (cod_grupoempresa, usuario, idgrupo, setor) values (1, 'ANA', 2, 'OP') "
                  "on conflict do nothing;"
                  "select dbo.stored_iae_senha(1, 'ANA', 'SEGREDO') where not exists "
                  "(select 1 from dbo.modulousua where usuario = 'ANA' and senha is not null);");
    }
    void SetUp() override
    {
        FrameDatabaseTest::SetUp();
        qputenv("KORVELTA_PASTA_SISTEMA", pasta.path().toUtf8());
        qputenv("KORVELTA_PASTA_CONFIG", pasta.path().toUtf8());
        QDir(pasta.path()).mkpath(QStringLiteral("web"));
        // The server must be running before the lines below read its base address.
        servidor.inicia(database().applicationConnInfo(), pasta.filePath(QStringLiteral("web")));
        UrlBaseWeb = servidor.base();
        UrlBaseWebAlternativa = servidor.base();
        GravaIni(QStringLiteral("WEB"), QStringLiteral("SERVIDOR"), servidor.base());
        GrupoEmpresaLogado = 1;
        UsuarioLogado = UsuarioLogadoCurto = QStringLiteral("ANA");
        EmiteCredencialWeb(1, QStringLiteral("ANA"), QStringLiteral("SEGREDO"));
        // The previous opener is saved because the replacement is global and captures this
        // fixture; left in place, it would refer to a destroyed object.
        abridorAnterior = AbridorPaginasWeb();
        AbridorPaginasWeb() = [this](const QString& url) { abertos << url; };
    }
    void TearDown() override
    {
        AbridorPaginasWeb() = abridorAnterior;
        servidor.para();
        LimpaSessao();
        FrameDatabaseTest::TearDown();
    }
    // Extracts the zip into a temporary folder that is removed on return, so the workbook is
    // handed back as a value. A failed extraction throws, which fails the calling test.
    static korv::office::Planilha planilhaDoZip(const QString& zip)
    {
        QTemporaryDir pastaZip;
        const auto aberto = korv::office::DescompactaPasta(zip, pastaZip.path());
        if (!aberto.ok)
            throw std::runtime_error(aberto.erro.toStdString());
        const QStringList xlsx = QDir(pastaZip.path()).entryList({QStringLiteral("*.xlsx")});
        // Exactly one workbook is required: none or two both throw.
        if (xlsx.size() != 1)
            throw std::runtime_error("the zip holds no workbook");
        return korv::office::LePlanilha(QDir(pastaZip.path()).filePath(xlsx.first()));
    }

    // Declared before the server, so the folder is deleted after the server is gone.
    QTemporaryDir pasta;
    ServidorWebTeste servidor;
    korv::ui::ScopedDialogHook hook;
    QStringList abertos;
    std::function<void(const QString&)> abridorAnterior;
};

}  // namespace webtest
