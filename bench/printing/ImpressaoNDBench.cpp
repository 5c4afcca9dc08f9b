// The clerk's print of a dispatch note as printer text, the whole path the ND screen runs
// (CriaImpressaoND without the dialog shown): the print refusals, the checks of its 50 NFs, its
// cubage and the client's documents, the service pricing, the print record and the text written
// to the port. Reports the time and, as a counter, the requests sent to the database
// ("round_trips").
// Runs on the Korvelta database the libpq environment names (PGHOST, PGDATABASE ...; built by
// scripts/dbbuild.sh with its seed, best after bench_dispatch filled it), as the seed's
// administrator of company group 1; it keeps its note as bench ND (1, 99999003).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTemporaryDir>

#include "FuncaoGlobal/UDMDatabase.h"
#include "FuncaoGlobal/UGlobais.h"
#include "documents/telas/UImpressaoND.h"
#include "platform/db/Connection.h"
#include "platform/db/Dataset.h"
#include "platform/ui/DialogHost.h"

using korv::db::Connection;

namespace {

constexpr int kND = 99999003;
constexpr int kNFs = 50;

Connection& conexaoBench()
{
    static TFDMDataBase* modulo = [] {
        ConfigConexao config;
        config.catalogo = QString::fromLocal8Bit(qgetenv("PGDATABASE"));
        return new TFDMDataBase(config);
    }();
    return *modulo->ADODatabase;
}

void preparaNota(Connection& c)
{
    c.execute(QStringLiteral("delete from dbo.nota_despacho_notafiscal where cod_grupoempresa = 1 and numero_nd = %1;"
                             "delete from dbo.nota_despacho_cubagem where cod_grupoempresa = 1 and numero_nd = %1;"
                             "delete from dbo.nota_despacho where cod_grupoempresa = 1 and numero_nd = %1")
                  .arg(kND));
    c.execute(QStringLiteral(
        "insert into dbo.nota_despacho (cod_grupoempresa, numero_nd, status, status_transacao, tipo_nd_ctrc, data_emissao, "
        "cif_fob, rem_cod_cnpj_cpf, rem_nome, rem_cidade, rem_estado, rem_siglaaerea, dest_cod_cnpj_cpf, dest_nome, "
        "dest_cidade, dest_estado, dest_siglaaerea, dest_cep, conteudo, tipo_tabela, quant_tot_volume, quant_tot_pesoreal, "
        "valor_tot_frete_nd) values (1, %1, 'E', 'OK', 'N', localtimestamp, 'C', '11222333000181', 'BENCH', 'SÃO PAULO', "
        "'SP', 'GRU', '11222333000262', 'BENCH', 'RIO DE JANEIRO', 'RJ', 'GIG', '20010000', 'DOCUMENTOS', 'A', 150, 500, "
        "1234.56)")
                  .arg(kND));
    c.execute(QStringLiteral("insert into dbo.nota_despacho_notafiscal (cod_grupoempresa, numero_nd, sequencia_notafiscal, "
                             "numero_notafiscal, valor_notafiscal) select 1, %1, g, (8800000 + g)::text, 100 + g "
                             "from generate_series(1, %2) g")
                  .arg(kND)
                  .arg(kNFs));
    c.execute(QStringLiteral("insert into dbo.nota_despacho_cubagem (cod_grupoempresa, numero_nd, sequencia_cubagem, comprimento, "
                             "altura, largura, qtde_volume, peso_real) values (1, %1, 1, 50, 40, 30, 100, 300), "
                             "(1, %1, 2, 60, 50, 40, 50, 200)")
                  .arg(kND));
}

void BM_CriaImpressaoND50NFs(benchmark::State& state)
{
    Connection& c = conexaoBench();
    GrupoEmpresaLogado = 1;
    UsuarioLogadoCurto = QStringLiteral("ADMIN");
    preparaNota(c);
    korv::db::Dataset nd(&c, QStringLiteral("select n.*, g.sigla as sigla_grupoempresa from dbo.nota_despacho n "
                                            "join dbo.grupoempresa g on g.codigo = n.cod_grupoempresa "
                                            "where n.cod_grupoempresa = 1 and n.numero_nd = %1").arg(kND));
    korv::db::Dataset cubagem(&c, QStringLiteral("select * from dbo.nota_despacho_cubagem where cod_grupoempresa = 1 "
                                                 "and numero_nd = %1 order by sequencia_cubagem").arg(kND));
    korv::db::Dataset nfs(&c, QStringLiteral("select * from dbo.nota_despacho_notafiscal where cod_grupoempresa = 1 "
                                             "and numero_nd = %1 order by sequencia_notafiscal").arg(kND));
    nd.open();
    cubagem.open();
    nfs.open();
    korv::ui::ScopedDialogHook respostas;  // a question or refusal is answered, never waited for
    double viagens = 0;
    for (auto _ : state) {
        const quint64 antes = c.roundTrips();
        CriaImpressaoND(nullptr, nd, cubagem, nfs, QString(), QStringLiteral("/dev/null"), false, true, false, false);
        viagens = double(c.roundTrips() - antes);
    }
    state.counters["round_trips"] = viagens;
    // The seed's payer has services of its own, so each print warns that the note names none and
    // goes on; any other message means the note was not printed.
    for (const QString& mensagem : respostas.messages())
        if (!mensagem.startsWith(QStringLiteral("O pagador possui serviço cadastrado"))) {
            state.SkipWithError(mensagem.toStdString().c_str());
            break;
        }
}
BENCHMARK(BM_CriaImpressaoND50NFs)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir configuracao;
    qputenv("KORVELTA_PASTA_CONFIG", configuracao.path().toUtf8());
    qputenv("KORVELTA_PASTA_SISTEMA", configuracao.path().toUtf8());
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
