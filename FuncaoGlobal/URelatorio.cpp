/*
 * Runs report definitions to the preview window or the printer and prints the house document. A
 * report is loaded, given its parameters and formulas, prepared on the main connection and then
 * shown or printed; ExecutaCrystal does the last two steps for requests and house documents alike.
 * The house print tries three routes in order: the text print of one company group, a model that
 * takes the group and the ND as parameters, and a model filled with formulas and a record
 * selection. A route that prints returns before the next one is tried.
 */
#include "FuncaoGlobal/URelatorio.h"

#include <QMetaObject>
#include <QWidget>
#include <memory>
#include <optional>

#include "FuncaoGlobal/UDMDatabase.h"
#include "FuncaoGlobal/UExecutaSql.h"
#include "FuncaoGlobal/UFuncoes.h"
#include "FuncaoGlobal/UFuncoesNegocio.h"
#include "FuncaoGlobal/UGlobais.h"
#include "FuncaoGlobal/UIniFiles.h"
#include "FuncaoGlobal/UMensagem.h"
#include "FuncaoGlobal/UWeb.h"
#include "platform/db/StoredProc.h"
#include "platform/report/Relatorio.h"
#include "platform/report/Saida.h"
#include "platform/ui/FormRegistry.h"

namespace {

int grupoConfigurado(const char* chave, int padrao)
{
    bool ok = false;
    const int grupo = LeIni(QStringLiteral("IMPRESSO"), QString::fromLatin1(chave)).toInt(&ok);
    return ok ? grupo : padrao;
}

QString saidaDaProcedure(const QString& procedure, const char* saida, int grupo, int nd)
{
    korv::db::StoredProc proc(FDMDataBase->ADODatabase, procedure);
    proc.parameters().byName(QStringLiteral("@COD_GRUPOEMPRESA")).value = grupo;
    proc.parameters().byName(QStringLiteral("@NUM_ND")).value = nd;
    proc.execute();
    return proc.parameters().byName(QString::fromLatin1(saida)).asString();
}

// Step of houses above 100: the emission of the old air document, stored the first time only.
std::optional<QDateTime> emissaoHouseAntigo(int grupo, int nd)
{
    const QVariant ultima = ConsultaValor(QStringLiteral("select max(data_notafiscal) from dbo.nota_despacho_notafiscal "
                                                         "where cod_grupoempresa = :grupo and numero_nd = :nd"),
                                          {grupo, nd});
    // max() over no invoices is null, so an ND without any is refused like one whose newest
    // invoice falls on the limit date or later.
    if (ultima.isNull() || ultima.toDateTime().date() >= QDate(2012, 12, 1))
        return std::nullopt;
    const QDateTime emissao(QDate(2012, 11, 30), QTime(23, 20));
    ExecutaSql(QStringLiteral("update dbo.house_seq set data_hora = :data "
                              "where cod_grupoempresa = :grupo and numero_nd = :nd and data_hora is null and status <> 'C'"),
               {emissao, grupo, nd}, EXECUTA_COMANDO);
    // Read back because the update skips a row that already has a data_hora: the stored value
    // wins, and the fixed one serves when the query gives none.
    const QVariant guardada = ConsultaValor(QStringLiteral("select data_hora from dbo.house_seq "
                                                           "where cod_grupoempresa = :grupo and numero_nd = :nd and status <> 'C'"),
                                            {grupo, nd});
    return guardada.isNull() ? emissao : guardada.toDateTime();
}

void imprimeHouseTexto(int grupo, int nd)
{
    const QString classe = QStringLiteral("TFRelPreviewFiscal");
    std::unique_ptr<QWidget> tela(korv::ui::FormRegistry::create(classe));
    if (!tela) {
        MensagemSistema(nullptr, korv::ui::FormRegistry::unavailableMessage(classe));
        return;
    }
    tela->setWindowState(Qt::WindowMinimized);
    // The method is called by name, so the compiler does not check it: the name and the argument
    // types QString and int must match the form's. The call is direct for a form of this thread,
    // so it ends before the unique_ptr destroys the form.
    QMetaObject::invokeMethod(tela.get(), "ImprimeHouseTexto", Q_ARG(QString, ConsultaGrupoEmpresa(QStringLiteral("SIG"), QString::number(grupo))),
                              Q_ARG(int, nd));
}

}  // namespace

void DefineFormulasCrystal(korv::report::Relatorio& relatorio, const QStringList& pares, const QString& subRelatorio)
{
    for (const QString& par : pares) {
        // The first '=' splits the pair, so a value may hold more of them: "A=1=2" sets A from the
        // text "1=2". Without '=', indexOf gives -1, left(-1) returns the whole text as the name
        // and the value is empty.
        const qsizetype igual = par.indexOf(QLatin1Char('='));
        const QString nome = par.left(igual).trimmed();
        const QString valor = igual < 0 ? QString() : par.mid(igual + 1).trimmed();
        // LimpaTexto takes every quote out, so the value is always a plain text constant.
        relatorio.defineFormula(nome, QLatin1Char('"') + LimpaTexto(valor) + QLatin1Char('"'), subRelatorio);
    }
}

korv::report::Relatorio MontaPedidoRelatorio(const PedidoRelatorio& pedido)
{
    korv::report::Relatorio relatorio(korv::report::CarregaDefinicao(pedido.relatorio));
    for (const auto& [nome, valor] : pedido.parametros)
        relatorio.defineParametro(nome, valor);
    if (!pedido.formulas.isEmpty())
        DefineFormulasCrystal(relatorio, pedido.formulas);
    return relatorio;
}

// An ErroFormula raised while the definition loads is not caught here and reaches the caller;
// false stands for a report that could not be had or for nothing printed.
bool ExecutaPedidoRelatorio(const PedidoRelatorio& pedido)
{
    CursorEspera espera;
    if (!BaixaRelatorio(pedido.relatorio))
        return false;
    korv::report::Relatorio relatorio = MontaPedidoRelatorio(pedido);
    return ExecutaCrystal(relatorio, pedido.saida, false, pedido.copias);
}

void DefineParametrosCrystal(korv::report::Relatorio& relatorio, const QVariantList& valores)
{
    const QList<korv::report::Parametro>& parametros = relatorio.definicao().parametros;
    // Stops at the shorter list: with three parameters and two values, the third parameter is left
    // as it was.
    for (int i = 0; i < parametros.size() && i < valores.size(); ++i)
        relatorio.defineParametro(parametros[i].nome, valores[i]);
}

bool ExecutaCrystal(korv::report::Relatorio& relatorio, SaidaRelatorio saida, bool dialogoImpressora, int copias)
{
    {
        // The inner block ends this hourglass once prepara returns, before the print dialog or the
        // preview opens.
        CursorEspera espera;
        relatorio.prepara(*FDMDataBase->ADODatabase);
    }
    if (saida == SaidaRelatorio::Impressora)
        return korv::report::ImprimeRelatorio(relatorio, dialogoImpressora, relatorio.definicao().tituloOuNome(), copias);
    korv::report::VisualizaRelatorio(relatorio, relatorio.definicao().tituloOuNome());
    return true;
}

void ImprimeHouse(int house, int grupo, int nd, bool dialogoImpressora, const QString& procCubagem,
                  const QString& procNotas, QDateTime emissao)
{
    // The stored emission replaces the caller's. This happens before the route is chosen, so
    // house_seq is updated ahead of the text print as well.
    if (house > 100) {
        const std::optional<QDateTime> antiga = emissaoHouseAntigo(grupo, nd);
        if (!antiga) {
            MensagemSistema(nullptr, QStringLiteral("Este documento deve ser convertido em CTE do modal aéreo!"));
            return;
        }
        emissao = *antiga;
    }
    QString modelo = ConsultaValor(QStringLiteral(" select modelo_cta from dbo.grupoempresa where codigo = :c "),
                                   {GrupoEmpresaLogado})
                         .toString()
                         .trimmed();
    if (GrupoEmpresaLogado == grupoConfigurado("GrupoHouseTexto", 3)) {
        imprimeHouseTexto(grupo, nd);
        return;
    }
    if (GrupoEmpresaLogado == grupoConfigurado("GrupoHouseParametros", 9) && !modelo.isEmpty()) {
        try {
            korv::report::Relatorio relatorio(korv::report::CarregaDefinicao(modelo));
            const QList<korv::report::Parametro>& parametros = relatorio.definicao().parametros;
            // A model with fewer than two parameters is not printed here; it goes on to the
            // formula route below with the same `modelo`.
            if (parametros.size() >= 2) {
                relatorio.defineParametro(parametros[0].nome, grupo);
                relatorio.defineParametro(parametros[1].nome, nd);
                ExecutaCrystal(relatorio, SaidaRelatorio::Impressora, dialogoImpressora);
                return;
            }
        } catch (const korv::report::ErroFormula& erro) {
            MensagemSistema(nullptr, QString::fromUtf8(erro.what()));  // then the common model
        }
    }
    if (modelo.isEmpty())
        modelo = QStringLiteral("AWB_HOUSE.rpt");
    // House 0 stops here, after the two group routes, which do not test for it.
    if (house == 0)
        return;

    std::optional<korv::report::Relatorio> carregado;
    try {
        carregado.emplace(korv::report::CarregaDefinicao(modelo));
    } catch (const korv::report::ErroFormula& erro) {
        MensagemSistema(nullptr, QString::fromUtf8(erro.what()), MB_ICONERROR);
        return;
    }
    korv::report::Relatorio& relatorio = *carregado;
    const QString notas = saidaDaProcedure(procNotas, "@RETORNA_NOTAFISCAL", grupo, nd);
    const QString cubagem = saidaDaProcedure(procCubagem, "@RETORNA_CUBAGEM", grupo, nd);
    // The invoice list is shared by two formulas: 300 characters give 254 to Notas_Fiscais and the
    // last 46 to Notas_Fiscais2, which is empty for 254 or fewer.
    QStringList formulas{
        QStringLiteral("Notas_Fiscais=") + notas.left(254),
        QStringLiteral("Notas_Fiscais2=") + notas.mid(254),
        QStringLiteral("Cubagem=") + cubagem.left(254).trimmed(),
        QStringLiteral("Emissor=") + UsuarioLogadoCurto,
        QStringLiteral("Data_emissao=") + emissao.toString(QStringLiteral("dd/MM/yyyy")),
        QStringLiteral("Hora_Emissao=") + emissao.toString(QStringLiteral("hh:mm")),
    };
    QueryPtr terceiro = ExecutaSql(QStringLiteral("SELECT TER_COD_CNPJ_CPF, TER_NOME FROM dbo.NOTA_DESPACHO "
                                                  "WHERE (COD_GRUPOEMPRESA=:cod_grupoempresa) AND (NUMERO_ND=:numero_nd) "
                                                  "AND (CIF_FOB = 'T')"),
                                   {grupo, nd});
    // The formula is set just when the ND has a row with CIF_FOB 'T'. The two-argument arg() fills
    // both places in one pass, so a "%2" inside the first value is not replaced.
    if (!terceiro->eof())
        formulas << QStringLiteral("Terceiro=Pagador : %1 %2")
                        .arg(terceiro->field(0).asString(), terceiro->field(1).asString());
    DefineFormulasCrystal(relatorio, formulas);
    relatorio.defineParametro(QStringLiteral("cod_grupoempresa"), grupo);
    relatorio.defineParametro(QStringLiteral("numero_nd"), nd);
    relatorio.defineSelecao(QStringLiteral("{VIEW_RELATORIO_AWB_HOUSE.COD_GRUPOEMPRESA}=%1And "
                                           "{VIEW_RELATORIO_AWB_HOUSE.NUMERO_ND}=%2")
                                .arg(grupo)
                                .arg(nd));
    CursorEspera espera;
    ExecutaCrystal(relatorio, SaidaRelatorio::Impressora, dialogoImpressora);
}
