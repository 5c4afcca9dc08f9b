/*
 * Builds one data module on first use and lends out its connection. The logged-in accessor returns
 * that same connection after binding a user to it, so from then on callers of the plain accessor
 * see the logged-in state too.
 */
#include "bench/common/ModuloDadosBench.h"

#include "FuncaoGlobal/UConfigConexao.h"
#include "FuncaoGlobal/UDMDatabase.h"
#include "FuncaoGlobal/UExecutaSql.h"
#include "FuncaoGlobal/UGlobais.h"
#include "platform/db/Connection.h"

TFDMDataBase& ModuloDadosBench()
{
    static TFDMDataBase* modulo = [] {
        ConfigConexao config;
        config.catalogo = QString::fromLocal8Bit(qgetenv("PGDATABASE"));
        // Never deleted, so no destructor runs during static cleanup, after main's QApplication
        // has gone.
        return new TFDMDataBase(config);
    }();
    return *modulo;
}

korv::db::Connection& ConexaoModuloBench()
{
    return *ModuloDadosBench().ADODatabase;
}

korv::db::Connection& ConexaoLogadaBench()
{
    // An exception in here leaves the static uninitialised, so the next call goes through the
    // whole login again.
    static const bool vinculada = [] {
        GrupoEmpresaLogado = 1;
        UsuarioLogado = UsuarioLogadoCurto = QStringLiteral("ADMIN");
        korv::db::Connection& conexao = ConexaoModuloBench();
        conexao.execute(QStringLiteral("select dbo.vincula_identidade(1, 'ADMIN')"));
        CriaTabelasSessao(&conexao);
        RecarregaDireitosSessao(&conexao);
        return true;
    }();
    (void)vinculada;
    return ConexaoModuloBench();
}

void SessaoWebBench(korv::db::Connection& conexao, const QString& sessao)
{
    conexao.execute(QStringLiteral("insert into dbo.internet_session (username, session_id, cod_grupoempresa) "
                                   "select 'ADMIN', dbo.hash_sessao_web(:s), 1 where not exists "
                                   "  (select 1 from dbo.internet_session where session_id = dbo.hash_sessao_web(:s2))"),
                    {sessao, sessao});
}
