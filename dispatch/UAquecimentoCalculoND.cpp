#include "dispatch/UAquecimentoCalculoND.h"

#include <memory>
#include <tuple>

#include "FuncaoGlobal/UGlobais.h"
#include "FuncaoGlobal/UMensagem.h"
#include "dispatch/UCalculoND.h"
#include "dispatch/UNotaDespacho.h"
#include "dispatch/UProcedimentosCalculoND.h"
#include "dispatch/UTotaisND.h"
#include "platform/db/Connection.h"
#include "platform/db/Dataset.h"
#include "platform/db/DbError.h"
#include "platform/db/StoredProc.h"

using korv::db::Connection;

namespace {

const QString kChaveAquecimento = QStringLiteral("dispatch:aquecimento_calculo");

// The newest note with a freight of the group (0: of any group), read backwards along the key:
// its group and number, empty when there is none.
std::pair<QString, QString> notaModelo(Connection& conexao, int grupo)
{
    korv::db::Dataset linha(&conexao, QStringLiteral("select cod_grupoempresa, numero_nd from dbo.nota_despacho "
                                                     "where (cod_grupoempresa = :grupo or :grupo2 = 0) "
                                                     "and valor_tot_frete_nd > 0 "
                                                     "order by cod_grupoempresa desc, numero_nd desc limit 1"));
    linha.setParamValues({grupo, grupo});
    linha.open();
    if (linha.isEmpty())
        return {};
    return {linha.field(0).asString(), linha.field(1).asString()};
}

// What a hidden run may leave in the program's globals, put back however it ends.
class GlobaisPreservados {
public:
    GlobaisPreservados() : m_silencioso(ModoSilencioso), m_mensagem(UltimaMensagemSilenciada)
    {
        ModoSilencioso = true;
    }
    ~GlobaisPreservados()
    {
        ModoSilencioso = m_silencioso;
        UltimaMensagemSilenciada = m_mensagem;
    }
    GlobaisPreservados(const GlobaisPreservados&) = delete;
    GlobaisPreservados& operator=(const GlobaisPreservados&) = delete;

private:
    bool m_silencioso;
    QString m_mensagem;
};

}  // namespace

bool CalculoNDAquecido(Connection& conexao)
{
    return conexao.isOpen() && conexao.cached<bool>(kChaveAquecimento) != nullptr;
}

namespace {

// The pricing inputs of a note: its parties and places, tariff, service, values and weights.
bool entradaDePreco(const QString& campo)
{
    static const char* const prefixos[] = {"REM_", "DEST_", "TER_", "LOCAL_", "SIG_GRUPO", "MOD_"};
    for (const char* prefixo : prefixos)
        if (campo.startsWith(QLatin1String(prefixo), Qt::CaseInsensitive))
            return true;
    static const char* const campos[] = {"CIF_FOB", "TIPO_TABELA", "EXT_ID_SERVICO", "VALOR_TOT_NOTA_FISCAL",
                                         "CONTEUDO", "EMBALAGEM", "STATUS_CARGA", "DATA_EMISSAO", "QUANT_PECAS"};
    for (const char* nome : campos)
        if (campo.compare(QLatin1String(nome), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// The steps after the tariff, on a note whose run stopped before them (its route missing from its
// tariff, say): the session knows the totals and the taxes all the same.
void aqueceFimDoCalculo(TNotaDespacho& nota)
{
    if (nota.Calculada())
        return;
    try {
        CalculaTotalND(nota.Contexto(), nota.Conexao(), *nota.Qry_NotaDespacho, {});
        CalculaIssND(nota);
        CalculaIcmsND(nota);
    } catch (const korv::db::Abort&) {
    }
}

void calculaEmSilencio(TNotaDespacho& nota)
{
    try {
        nota.Calcular();
    } catch (const korv::db::Abort&) {
        // A note that stops somewhere still warmed every step before the stop.
    }
    aqueceFimDoCalculo(nota);
}

// A new note with the pricing inputs and the cubage rows of the loaded one, priced and dropped:
// the path of the clerk's new notes.
void calculaCopiaNova(TNotaDespacho& modelo, Connection& conexao)
{
    TNotaDespacho nova(&conexao);
    nova.ModoSilencioso = true;
    nova.NovaND();
    korv::db::Dataset& origem = *modelo.Qry_NotaDespacho;
    korv::db::Dataset& destino = *nova.Qry_NotaDespacho;
    for (int i = 0; i < origem.fieldCount(); ++i) {
        const korv::db::Field& campo = origem.field(i);
        if (entradaDePreco(campo.name()) && destino.findField(campo.name()))
            destino.fieldByName(campo.name()).setValue(campo.value());
    }
    korv::db::Dataset& linhas = *modelo.Qry_Cubagem;
    if (linhas.isActive())
        for (linhas.first(); !linhas.eof(); linhas.next()) {
            nova.Qry_Cubagem->append();
            for (const char* medida : {"COMPRIMENTO", "ALTURA", "LARGURA", "QTDE_VOLUME", "PESO_REAL"})
                nova.Qry_Cubagem->fieldByName(QLatin1String(medida))
                    .setValue(linhas.fieldByName(QLatin1String(medida)).value());
            nova.Qry_Cubagem->post();
        }
    calculaEmSilencio(nova);
    nova.CancelaND();
}

}  // namespace

bool IniciaAquecimentoCalculoND(Connection& conexao)
{
    if (CalculoNDAquecido(conexao))
        return false;
    try {
        // The same request describes the functions the steps call by name: their first calls
        // then read nothing from the catalogue. The warm-up runs first, whatever is found.
        QStringList nomes;
        for (const QString& procedimento : ProcedimentosCalculoND())
            nomes << procedimento.toLower();
        const QString pedido =
            QStringLiteral("with aquecido as materialized (select dbo.aquece_calculo_nd($1) as feitos) "
                           "select d.* from aquecido a left join lateral (%1) d on true")
                .arg(korv::db::StoredProc::describingStatement(conexao, 2));
        if (!conexao.sendInBackground(pedido,
                                      {GrupoEmpresaLogado, QStringLiteral("{%1}").arg(nomes.join(QChar(',')))},
                                      [&conexao](pg_result* linhas) {
                                          korv::db::StoredProc::keepDescriptions(conexao, linhas);
                                      }))
            return false;
    } catch (const korv::db::DbError&) {
        return false;
    }
    conexao.putCached(kChaveAquecimento, std::make_shared<bool>(true));
    return true;
}

bool AqueceCalculoND(Connection& conexao)
{
    if (CalculoNDAquecido(conexao))
        return false;
    GlobaisPreservados globais;
    try {
        // Inside someone's transaction a failed statement would spoil it: not now.
        if (conexao.inTransaction())
            return false;
        conexao.putCached(kChaveAquecimento, std::make_shared<bool>(true));
        auto [grupo, numero] = notaModelo(conexao, GrupoEmpresaLogado);
        if (grupo.isEmpty() && GrupoEmpresaLogado != 0)
            std::tie(grupo, numero) = notaModelo(conexao, 0);
        if (grupo.isEmpty())
            return false;
        TNotaDespacho nota(&conexao);
        nota.ModoSilencioso = true;
        if (!nota.CarregaND(grupo, numero))
            return false;
        calculaCopiaNova(nota, conexao);
        nota.AlteraND();
        calculaEmSilencio(nota);
        nota.CancelaND();
        nota.FechaND();
        return true;
    } catch (const std::exception&) {
        // A database error or a refusal of the note: the clerk's first Calcular is only slower.
        return false;
    }
}
