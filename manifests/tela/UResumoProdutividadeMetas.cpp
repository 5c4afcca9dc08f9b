/*
 * Maintains productivity goals in two linked grids: the start dates on top, and below them the
 * goals of the selected date. The data flows one way, from the current row of QryVigencia through
 * vigenciaAtual into the parameter of QryMetas, which is reopened when that row changes. Inserts
 * and deletes go through two stored procedures, where @TIPO is "I" or "E", and each ends by
 * reopening the queries so that the grids show what the database now holds. Typed values are
 * converted before the procedure runs; a bad one shows a message and aborts the operation.
 */
#include "manifests/tela/UResumoProdutividadeMetas.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "FuncaoGlobal/UDMDatabase.h"
#include "FuncaoGlobal/UGlobais.h"
#include "FuncaoGlobal/UMensagem.h"
#include "forms/UFuncoesTela.h"
#include "platform/db/Currency.h"
#include "platform/db/DbError.h"
#include "platform/db/StoredProc.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/Look.h"
#include "platform/ui/MaskEdit.h"

namespace {

// Runs parallel to the items of CbxTipoRol: index 0 is Comum and "C", 1 Aproveitamento and "A", 2
// Especifico and "E", 3 Carro Dedicado and "D". Reordering one list without the other would save
// goals under the wrong type.
const char* const kTiposRol[] = {"C", "A", "E", "D"};

// Tells the user which text was refused, then throws Abort to leave the handler. As it never
// returns, callers may use the converted value right after their check. Both arguments go into a
// single arg call, so a "%2" typed by the user is not replaced in its turn.
[[noreturn]] void recusaConversao(QWidget* tela, const QString& texto, const char* oQue)
{
    MensagemSistema(tela, QStringLiteral("'%1' não é %2 válido.").arg(texto, QString::fromUtf8(oQue)), MB_ICONERROR);
    throw korv::db::Abort();
}

// Reads an amount through Currency, so the accepted formats are those of Currency::fromText. Text
// it cannot read ends in recusaConversao and not in a zero.
double moeda(QWidget* tela, const QLineEdit* edit)
{
    const auto valor = korv::db::Currency::fromText(edit->text());
    if (!valor)
        recusaConversao(tela, edit->text(), "um valor");
    return valor->toDouble();
}

// Trims and reads a whole number: " 12 " gives 12, while an empty field or "1.5" is refused. The
// flag tells a typed 0 from a failure, as toInt returns 0 for both.
int inteiro(QWidget* tela, const QLineEdit* edit)
{
    bool ok = false;
    const int valor = edit->text().trimmed().toInt(&ok);
    if (!ok)
        recusaConversao(tela, edit->text(), "um número inteiro");
    return valor;
}

}  // namespace

// The queries are created first because the grids are bound to them, and they are opened last,
// when widgets and connections are in place. Both are given this screen as parent.
TFResumoProdutividadeMetas::TFResumoProdutividadeMetas(QWidget* parent) : korv::ui::Form(parent)
{
    setObjectName(QStringLiteral("FResumoProdutividadeMetas"));
    setWindowTitle(QStringLiteral("Resumo de Produtividade - Metas"));
    korv::db::Connection* conexao = FDMDataBase->ADODatabase;
    // Latest start date first; the id settles the order of rows with the same date.
    QryVigencia = new korv::db::Dataset(
        conexao, QStringLiteral("select id_vigencia, dt_vigencia from dbo.resumo_produtividade_metas_vigencia "
                                "order by dt_vigencia desc, id_vigencia desc"), this);
    // The case expression gives the type its text for the grid. The left join keeps goals whose
    // category has no row of its own, with an empty description. ExcluirMetaClick reads
    // id_vigencia, tp_rol and id_categoria from here, so they must stay in the select although the
    // grid has no columns for them.
    QryMetas = new korv::db::Dataset(
        conexao,
        QStringLiteral("select m.id_vigencia, m.tp_rol, m.id_categoria, case m.tp_rol when 'T' then 'CONTRATADO' "
                       "when 'A' then 'APROVEITAMENTO' when 'E' then 'ESPECIFICO' when 'C' then 'COMUM' "
                       "when 'D' then 'CARRO DEDICADO' end as ds_tp_rol, c.ds_categoria, m.meta_media_hrs_trabalhadas, "
                       "m.meta_km_rodado, m.meta_operacoes, m.meta_performance_oper_prog, m.meta_media_tempo_parado_oper, "
                       "m.meta_tempo_transito_entre_oper, m.meta_utiliz_capac_veiculos, m.meta_baixas_on_time_10_min "
                       "from dbo.resumo_produtividade_metas_categoria m "
                       "left join dbo.veiculo_categoria c on c.id_categoria = m.id_categoria "
                       "where m.id_vigencia = :id_vigencia order by m.tp_rol, c.ds_categoria"),
        this);

    auto* abas = new QTabWidget(this);
    abas->setObjectName(QStringLiteral("PageControl1"));
    auto* aba = CriaAba(abas, QStringLiteral("TabMetas"), QStringLiteral("Metas"));
    auto* layoutAba = new QVBoxLayout(aba);

    auto* caixaVigencia = new QGroupBox(QStringLiteral("Vigência"), aba);
    auto* gv = new QGridLayout(caixaVigencia);
    EdtVigencia = new korv::ui::MaskEdit(QStringLiteral("!99/99/0000;1;_"), caixaVigencia);
    EdtVigencia->setObjectName(QStringLiteral("EdtVigencia"));
    BtnIncluirVigencia = new QPushButton(QStringLiteral("Incluir"), caixaVigencia);
    BtnIncluirVigencia->setObjectName(QStringLiteral("BtnIncluirVigencia"));
    BtnExcluirVigencia = new QPushButton(QStringLiteral("Excluir"), caixaVigencia);
    BtnExcluirVigencia->setObjectName(QStringLiteral("BtnExcluirVigencia"));
    gv->addWidget(new QLabel(QStringLiteral("Vigência"), caixaVigencia), 0, 0);
    gv->addWidget(EdtVigencia, 1, 0);
    gv->addWidget(BtnIncluirVigencia, 1, 1);
    gv->addWidget(BtnExcluirVigencia, 1, 2);
    DBGridVigencia = CriaGradeLista(caixaVigencia, QStringLiteral("DBGridVigencia"), QryVigencia,
                                    {{.fieldName = "DT_VIGENCIA", .title = "Vigência"}});
    gv->addWidget(DBGridVigencia, 2, 0, 1, 3);
    layoutAba->addWidget(caixaVigencia);

    auto* caixaMetas = new QGroupBox(QStringLiteral("Metas"), aba);
    auto* gm = new QGridLayout(caixaMetas);
    // Each logical row takes two grid rows, the label above its field: linha 2 puts the label in
    // row 4 and the field in row 5. That is why the type box sits in rows 0 and 1, the buttons in
    // row 5 and the goals grid in row 6.
    auto edit = [&](const char* nome, const char* rotulo, int linha, int coluna) {
        auto* e = new QLineEdit(caixaMetas);
        e->setObjectName(QLatin1String(nome));
        gm->addWidget(new QLabel(QString::fromUtf8(rotulo), caixaMetas), linha * 2, coluna);
        gm->addWidget(e, linha * 2 + 1, coluna);
        return e;
    };
    CbxTipoRol = new QComboBox(caixaMetas);
    CbxTipoRol->setObjectName(QStringLiteral("CbxTipoRol"));
    CbxTipoRol->addItems({QStringLiteral("Comum"), QStringLiteral("Aproveitamento"), QStringLiteral("Especifico"),
                          QStringLiteral("Carro Dedicado")});
    // Starts with no type chosen, so that IncluirMetaClick can insist on a choice instead of
    // saving the first item by default.
    CbxTipoRol->setCurrentIndex(-1);
    gm->addWidget(new QLabel(QStringLiteral("Tipo de Rol"), caixaMetas), 0, 0);
    gm->addWidget(CbxTipoRol, 1, 0);
    EdtCategoria = edit("EdtCategoria", "Categoria", 0, 1);
    // The category can only come from the search, because the text shown must belong to the id
    // held in IdCategoria.
    korv::ui::makeReadOnly(EdtCategoria);
    BtnCategoria = new QPushButton(QStringLiteral("..."), caixaMetas);
    BtnCategoria->setObjectName(QStringLiteral("BtnCategoria"));
    gm->addWidget(BtnCategoria, 1, 2);
    EdtMediaHrsTrabalhadas = edit("EdtMediaHrsTrabalhadas", "Média Hrs. Trabal.", 1, 0);
    EdtKmRodado = edit("EdtKmRodado", "KM Rodado", 1, 1);
    EdtOperacoes = edit("EdtOperacoes", "Qtd. Operações", 1, 2);
    EdtPerfOpProg = edit("EdtPerfOpProg", "Perf. Op. Prog.", 1, 3);
    EdtTempoParado = edit("EdtTempoParado", "Tempo Parado Op.", 2, 0);
    EdtTempoTransito = edit("EdtTempoTransito", "Tempo Trânsito Op.", 2, 1);
    EdtUtilizCapacidade = edit("EdtUtilizCapacidade", "Utiliz. Cap. Veículos", 2, 2);
    EdtBaixasOnTime = edit("EdtBaixasOnTime", "Perf. Baixas On Time", 2, 3);
    BtnIncluirMeta = new QPushButton(QStringLiteral("Incluir"), caixaMetas);
    BtnIncluirMeta->setObjectName(QStringLiteral("BtnIncluirMeta"));
    BtnExcluirMeta = new QPushButton(QStringLiteral("Excluir"), caixaMetas);
    BtnExcluirMeta->setObjectName(QStringLiteral("BtnExcluirMeta"));
    gm->addWidget(BtnIncluirMeta, 5, 4);
    gm->addWidget(BtnExcluirMeta, 5, 5);
    DBGridMetas = CriaGradeLista(caixaMetas, QStringLiteral("DBGridMetas"), QryMetas,
                                 {{.fieldName = "DS_TP_ROL", .title = "Tipo Rol"},
                                  {.fieldName = "DS_CATEGORIA", .title = "Categoria Veículo"},
                                  {.fieldName = "META_MEDIA_HRS_TRABALHADAS", .title = "Média Hrs. Trabalhadas"},
                                  {.fieldName = "META_KM_RODADO", .title = "KM Rodado"},
                                  {.fieldName = "META_OPERACOES", .title = "Qtd. Operações"},
                                  {.fieldName = "META_PERFORMANCE_OPER_PROG", .title = "Performance Op. Programadas"},
                                  {.fieldName = "META_MEDIA_TEMPO_PARADO_OPER", .title = "Média Tempo Parado Entre Operações"},
                                  {.fieldName = "META_TEMPO_TRANSITO_ENTRE_OPER", .title = "Tempo Trânsito Entre Operações"},
                                  {.fieldName = "META_UTILIZ_CAPAC_VEICULOS", .title = "Utiliz. Capacidade Veículos"},
                                  {.fieldName = "META_BAIXAS_ON_TIME_10_MIN", .title = "Baixas On Time 10 Min."}});
    gm->addWidget(DBGridMetas, 6, 0, 1, 6);
    layoutAba->addWidget(caixaMetas, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(abas);

    AoClicar(BtnIncluirVigencia, this, [this] { IncluirVigenciaClick(); });
    AoClicar(BtnExcluirVigencia, this, [this] { ExcluirVigenciaClick(); });
    AoClicar(BtnCategoria, this, [this] { CategoriaClick(); });
    AoClicar(BtnIncluirMeta, this, [this] { IncluirMetaClick(); });
    AoClicar(BtnExcluirMeta, this, [this] { ExcluirMetaClick(); });
    // Reloads the goals only when the signal names no single field, so that they follow the
    // selected date. A signal about one field does not trigger the query again.
    connect(DBGridVigencia->dataSource(), &korv::ui::DataSource::dataChanged, this, [this](korv::db::Field* campo) {
        if (!campo)
            reabreMetas();
    });
    reabreVigencias();
}

// Returns the id of the selected date, or 0 when the query is closed or has no rows.
// ExcluirVigenciaClick takes that 0 as nothing to delete.
int TFResumoProdutividadeMetas::vigenciaAtual() const
{
    if (!QryVigencia->isActive() || QryVigencia->isEmpty())
        return 0;
    return QryVigencia->fieldByName(QStringLiteral("ID_VIGENCIA")).asInteger();
}

// Rereads the dates and then the goals. The explicit call to reabreMetas covers the goals without
// depending on the grid's signal, also when the list of dates comes back empty.
void TFResumoProdutividadeMetas::reabreVigencias()
{
    QryVigencia->close();
    QryVigencia->open();
    reabreMetas();
}

// The query is closed and opened again because the parameter's new value only takes effect when it
// runs. With no date selected it runs with id 0.
void TFResumoProdutividadeMetas::reabreMetas()
{
    QryMetas->close();
    QryMetas->paramByName(QStringLiteral("id_vigencia")).value = vigenciaAtual();
    QryMetas->open();
}

// Adds the typed date as a new vigência. The date is checked before the procedure is created, so a
// refusal writes nothing.
void TFResumoProdutividadeMetas::IncluirVigenciaClick()
{
    // Expects two-digit day and month and a four-digit year. An impossible date such as 31/02/2024
    // is invalid and so refused, as is one only partly filled in.
    const QDate data = QDate::fromString(EdtVigencia->text(), QStringLiteral("dd/MM/yyyy"));
    if (!data.isValid())
        recusaConversao(this, EdtVigencia->text(), "uma data");
    korv::db::StoredProc procedimento(QryVigencia->connection(), QStringLiteral("STORED_IAE_RESUMO_PRODUTIVIDADE_METAS_VIGENCIA"));
    procedimento.parameters().byName(QStringLiteral("@TIPO")).value = QStringLiteral("I");
    procedimento.parameters().byName(QStringLiteral("@DT_VIGENCIA")).value = data;
    procedimento.execute();
    reabreVigencias();
}

// Deletes the date selected in the grid; the date typed in EdtVigencia plays no part.
void TFResumoProdutividadeMetas::ExcluirVigenciaClick()
{
    if (vigenciaAtual() == 0)
        return;
    korv::db::StoredProc procedimento(QryVigencia->connection(), QStringLiteral("STORED_IAE_RESUMO_PRODUTIVIDADE_METAS_VIGENCIA"));
    procedimento.parameters().byName(QStringLiteral("@TIPO")).value = QStringLiteral("E");
    procedimento.parameters().byName(QStringLiteral("@ID_VIGENCIA")).value = vigenciaAtual();
    procedimento.execute();
    // Reloads both grids, since the goals shown belonged to the row just deleted.
    reabreVigencias();
}

// Opens a search set up on the spot over VEICULO_CATEGORIA. The order in retornos matters: the id
// is listed first and is what the call returns, and the description, listed second, is read from
// RetornoPesquisa2.
void TFResumoProdutividadeMetas::CategoriaClick()
{
    PesquisaConfiguravel pesquisa;
    pesquisa.config = {.titulo = QStringLiteral("Pesquisa de Categoria de Veículos"),
                       .retornos = {QStringLiteral("ID_CATEGORIA"), QStringLiteral("DS_CATEGORIA")},
                       .tabela = QStringLiteral("VEICULO_CATEGORIA"),
                       .colunas = QStringLiteral("ID_CATEGORIA,DS_CATEGORIA"),
                       .campos = QStringLiteral("ID_CATEGORIA,DS_CATEGORIA"),
                       .campoChave = QStringLiteral("ID_CATEGORIA"),
                       .ordem = QStringLiteral("ID_CATEGORIA")};
    pesquisa.rotulos = {QStringLiteral("ID"), QStringLiteral("Descrição")};
    const QString id = AbrePesquisaConfiguravel(this, pesquisa);
    // Id and text change together. An empty result sets 0 and clears the text, dropping a category
    // chosen earlier.
    IdCategoria = id.isEmpty() ? 0 : id.toInt();
    EdtCategoria->setText(id.isEmpty() ? QString() : RetornoPesquisa2);
}

// Saves a goal for the selected date, type and category. Execution comes after the last
// conversion, so one bad number leaves the database as it was. The first bad field in the order
// below is the one reported.
void TFResumoProdutividadeMetas::IncluirMetaClick()
{
    // Also protects the lookup in kTiposRol, where an index of -1 would read outside the array.
    if (CbxTipoRol->currentIndex() < 0) {
        MensagemSistema(this, QStringLiteral("Informe o Tipo do ROL"), MB_ICONWARNING);
        return;
    }
    korv::db::StoredProc procedimento(QryMetas->connection(), QStringLiteral("STORED_IAE_RESUMO_PRODUTIVIDADE_METAS_CATEGORIA"));
    auto& p = procedimento.parameters();
    p.byName(QStringLiteral("@TIPO")).value = QStringLiteral("I");
    p.byName(QStringLiteral("@ID_VIGENCIA")).value = vigenciaAtual();
    p.byName(QStringLiteral("@TP_ROL")).value = QLatin1String(kTiposRol[CbxTipoRol->currentIndex()]);
    p.byName(QStringLiteral("@ID_CATEGORIA")).value = IdCategoria;
    // These three goals are sent as typed, with no conversion on this side, unlike the numbers
    // that follow.
    p.byName(QStringLiteral("@META_MEDIA_TEMPO_PARADO_OPER")).value = EdtTempoParado->text();
    p.byName(QStringLiteral("@META_TEMPO_TRANSITO_ENTRE_OPER")).value = EdtTempoTransito->text();
    p.byName(QStringLiteral("@META_MEDIA_HRS_TRABALHADAS")).value = EdtMediaHrsTrabalhadas->text();
    p.byName(QStringLiteral("@META_KM_RODADO")).value = moeda(this, EdtKmRodado);
    p.byName(QStringLiteral("@META_UTILIZ_CAPAC_VEICULOS")).value = moeda(this, EdtUtilizCapacidade);
    p.byName(QStringLiteral("@META_BAIXAS_ON_TIME_10_MIN")).value = moeda(this, EdtBaixasOnTime);
    // The number of operations is the one goal that must be whole, so it goes through inteiro and
    // not moeda.
    p.byName(QStringLiteral("@META_OPERACOES")).value = inteiro(this, EdtOperacoes);
    p.byName(QStringLiteral("@META_PERFORMANCE_OPER_PROG")).value = moeda(this, EdtPerfOpProg);
    procedimento.execute();
    reabreMetas();
}

// Deletes the goal selected in the grid. The entry fields are not consulted, so whatever is typed
// there does not affect which goal goes.
void TFResumoProdutividadeMetas::ExcluirMetaClick()
{
    if (!QryMetas->isActive() || QryMetas->isEmpty())
        return;
    korv::db::StoredProc procedimento(QryMetas->connection(), QStringLiteral("STORED_IAE_RESUMO_PRODUTIVIDADE_METAS_CATEGORIA"));
    auto& p = procedimento.parameters();
    p.byName(QStringLiteral("@TIPO")).value = QStringLiteral("E");
    // The key has three parts, date, type and category, all taken from the same row. Reading the
    // date from QryMetas and not from vigenciaAtual keeps it tied to the goal being shown.
    p.byName(QStringLiteral("@ID_VIGENCIA")).value = QryMetas->fieldByName(QStringLiteral("ID_VIGENCIA")).asInteger();
    p.byName(QStringLiteral("@TP_ROL")).value = QryMetas->fieldByName(QStringLiteral("TP_ROL")).asString();
    p.byName(QStringLiteral("@ID_CATEGORIA")).value = QryMetas->fieldByName(QStringLiteral("ID_CATEGORIA")).asInteger();
    procedimento.execute();
    reabreMetas();
}
