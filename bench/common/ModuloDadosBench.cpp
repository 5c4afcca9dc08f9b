#include "bench/common/ModuloDadosBench.h"

#include "FuncaoGlobal/UConfigConexao.h"
#include "FuncaoGlobal/UDMDatabase.h"

TFDMDataBase& ModuloDadosBench()
{
    static TFDMDataBase* modulo = [] {
        ConfigConexao config;
        config.catalogo = QString::fromLocal8Bit(qgetenv("PGDATABASE"));
        return new TFDMDataBase(config);
    }();
    return *modulo;
}

korv::db::Connection& ConexaoModuloBench()
{
    return *ModuloDadosBench().ADODatabase;
}
