/*
 * Shows the staged rows, gathers kind, group, model and validity, and passes them to a stored
 * procedure that imports the rows. Each choice feeds the next: the kind picks the tables, kind and
 * group fill the models, and the model fills the validities. The staging and error tables are
 * temporary, so preparation, import, error reading and the call on closing must go through the
 * same database session. Texts in the combos are parsed back when importing, so their format is
 * part of the contract between the methods.
 */
#include "tariffs/UImportaTarifa.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QDate>
#include <QDynamicPropertyChangeEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QAbstractItemView>
#include <QVBoxLayout>

#include "FuncaoGlobal/UAbreForm.h"
#include "FuncaoGlobal/UDMDatabase.h"
#include "FuncaoGlobal/UExecutaSql.h"
#include "FuncaoGlobal/UFuncoes.h"
#include "FuncaoGlobal/UGlobais.h"
#include "FuncaoGlobal/UMensagem.h"
#include "forms/UFuncoesTela.h"
#include "forms/Umensagem.h"
#include "platform/db/Dataset.h"
#include "platform/db/StoredProc.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DataSource.h"

namespace importa_tarifa_estatica {

const QString kVisualizaFaixas = QStringLiteral("SELECT * FROM TARIMPORTA");
const QString kVisualizaPesos = QStringLiteral("SELECT * FROM TARIMPORTA_FXPESO");

// The kinds of the list, their letter for the import and their tables.
struct TipoTarifa {
    const char* nome;
    const char* letra;
    const char* prefixo;
};
const TipoTarifa kTiposEstaticos[] = {{"Aérea", "A", "taraerea"},
                             {"Expressa", "E", "tarexpressa"},
                             {"Fracionada", "C", "tarcorreio"},
                             {"Rodoviária", "R", "tarrod"}};

// The match is exact, accents included, against the names montaTela puts in the combo. The blank
// entry and the unselected state both give null, which callers treat as no kind chosen. The
// pointer refers to the static table and needs no release.
const TipoTarifa* tipoDoTexto(const QString& texto)
{
    for (const TipoTarifa& tipo : kTiposEstaticos)
        if (texto == QString::fromUtf8(tipo.nome))
            return &tipo;
    return nullptr;
}

}  // namespace importa_tarifa_estatica
using namespace importa_tarifa_estatica;

TFImportaTarifa::TFImportaTarifa(QWidget* parent) : korv::ui::Form(parent)
{
    setObjectName(QStringLiteral("FImportaTarifa"));
    setWindowTitle(QStringLiteral("Importa Tarifário"));
    auto* conexao = FDMDataBase->ADODatabase;
    // The datasets and the procedure are created before montaTela, which binds the grid to
    // QryVisualiza. They must also exist before RedirecionaConexaoTarifario receives the screen
    // that owns them.
    QryVisualiza = new korv::db::Dataset(conexao, kVisualizaFaixas, this);
    QryVisualiza->setObjectName(QStringLiteral("QryVisualiza"));
    QryModelo = new korv::db::Dataset(conexao, QString(), this);
    QryModelo->setObjectName(QStringLiteral("QryModelo"));
    QryVigencia = new korv::db::Dataset(conexao, QString(), this);
    QryVigencia->setObjectName(QStringLiteral("QryVigencia"));
    Stored_Importa_Tarifa = new korv::db::StoredProc(conexao, QStringLiteral("Stored_Importa_Tarifa"), this);
    Stored_Importa_Tarifa->setObjectName(QStringLiteral("Stored_Importa_Tarifa"));
    montaTela();
    RedirecionaConexaoTarifario(this);
    // Opened without a sheet staged (not from the menu entry): the session's tables, empty.
    ExecutaSqlConexao(QryVisualiza->connection(),
                      QStringLiteral("select dbo.stored_importa_tarifas_prepara_tabelas(0) "
                                     "where to_regclass('pg_temp.tarimportaerros') is null"),
                      {}, ABRE_CONSULTA, false);
    // Opened last because the query reads a table that the statement above may just have created.
    QryVisualiza->open();
}

void TFImportaTarifa::montaTela()
{
    cbTipo = new QComboBox(this);
    cbTipo->setObjectName(QStringLiteral("cbTipo"));
    for (const TipoTarifa& tipo : kTiposEstaticos)
        cbTipo->addItem(QString::fromUtf8(tipo.nome));
    cbTipo->addItem(QString());
    // Nothing is selected at first, so the clerk has to choose a kind; until then tipoDoTexto
    // finds none and the import is refused.
    cbTipo->setCurrentIndex(-1);
    Edt_Grupo = new QLineEdit(this);
    Edt_Grupo->setObjectName(QStringLiteral("Edt_Grupo"));
    // The group code comes from the search button alone, which also reloads the models; typed text
    // would bypass that reload.
    Edt_Grupo->setReadOnly(true);
    Edt_Grupo->setMaximumWidth(60);
    SB_PesqGrupoAerea = new QToolButton(this);
    SB_PesqGrupoAerea->setObjectName(QStringLiteral("SB_PesqGrupoAerea"));
    SB_PesqGrupoAerea->setText(QStringLiteral("..."));
    CbModelo = new QComboBox(this);
    CbModelo->setObjectName(QStringLiteral("CbModelo"));
    CbModelo->setMinimumWidth(220);
    CBVigencia = new QComboBox(this);
    CBVigencia->setObjectName(QStringLiteral("CBVigencia"));
    // Editable so that a date the model does not have yet can be typed; GravarClick checks and
    // normalizes it.
    CBVigencia->setEditable(true);
    auto* fonte = new QGroupBox(QStringLiteral("Fonte de dados a ser importada"), this);
    DBGrid_Nivel1 = new korv::ui::DBGrid(fonte);
    DBGrid_Nivel1->setObjectName(QStringLiteral("DBGrid_Nivel1"));
    DBGrid_Nivel1->setDataSource(new korv::ui::DataSource(QryVisualiza, this));
    DBGrid_Nivel1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid_Nivel1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Without this policy the grid does not emit customContextMenuRequested and the menu below
    // would not open.
    DBGrid_Nivel1->setContextMenuPolicy(Qt::CustomContextMenu);
    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("PopupMenu1"));
    QAction* exibir = menu->addAction(QStringLiteral("Exibir Dados"));
    exibir->setObjectName(QStringLiteral("ExibirDados1"));
    QAction* esconder = menu->addAction(QStringLiteral("Esconder Dados"));
    esconder->setObjectName(QStringLiteral("EsconderDados1"));
    Gravar = new QPushButton(QStringLiteral("&Importar"), this);
    Gravar->setObjectName(QStringLiteral("Gravar"));
    Sair = new QPushButton(QStringLiteral("&Sair"), this);
    Sair->setObjectName(QStringLiteral("Sair"));

    auto* campos = new QGridLayout;
    campos->addWidget(new QLabel(QStringLiteral("Tarifa"), this), 0, 0);
    campos->addWidget(cbTipo, 1, 0);
    campos->addWidget(new QLabel(QStringLiteral("Grupo"), this), 0, 1);
    auto* grupo = new QHBoxLayout;
    grupo->addWidget(Edt_Grupo);
    grupo->addWidget(SB_PesqGrupoAerea);
    campos->addLayout(grupo, 1, 1);
    campos->addWidget(new QLabel(QStringLiteral("Modelo"), this), 0, 2);
    campos->addWidget(CbModelo, 1, 2);
    campos->addWidget(new QLabel(QStringLiteral("Vigência"), this), 0, 3);
    campos->addWidget(CBVigencia, 1, 3);
    auto* layoutFonte = new QVBoxLayout(fonte);
    layoutFonte->addWidget(DBGrid_Nivel1);
    auto* botoes = new QHBoxLayout;
    botoes->addStretch(1);
    botoes->addWidget(Gravar);
    botoes->addWidget(Sair);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(campos);
    layout->addWidget(fonte, 1);
    layout->addLayout(botoes);
    resize(820, 520);

    connect(DBGrid_Nivel1, &QWidget::customContextMenuRequested, this,
            [this, menu](const QPoint& ponto) { menu->popup(DBGrid_Nivel1->viewport()->mapToGlobal(ponto)); });
    connect(exibir, &QAction::triggered, this, [this] { ExecutaAcao(this, [this] { ExibirDados1Click(); }); });
    connect(esconder, &QAction::triggered, this, [this] { EsconderDados1Click(); });
    // A change of kind (also by closing its list) brings the models of that kind.
    connect(cbTipo, &QComboBox::activated, this, [this] { ExecutaAcao(this, [this] { Edt_GrupoExit(); }); });
    // The activated signal covers a choice from the list; the filter adds leaving the combo by
    // keyboard or mouse without choosing again.
    cbTipo->installEventFilter(this);
    CbModelo->installEventFilter(this);
    connect(CbModelo, &QComboBox::currentTextChanged, this, [this](const QString& texto) { CbModelo->setToolTip(texto); });
    // activated answers to the user's choice and not to setCurrentIndex, so Edt_GrupoExit can
    // refill and deselect this combo without starting a validity query.
    connect(CbModelo, &QComboBox::activated, this, [this] { ExecutaAcao(this, [this] { CbModeloExit(); }); });
    AoClicar(SB_PesqGrupoAerea, this, [this] { SB_PesqGrupoAereaClick(); });
    AoClicar(Gravar, this, [this] { GravarClick(); });
    AoClicar(Sair, this, [this] { close(); });
}

// The menu entry names the layout after creating the screen: "tag" 1 is the weight-range sheet,
// whose staged rows "SqlVisualiza" then shows.
bool TFImportaTarifa::event(QEvent* evento)
{
    if (evento->type() == QEvent::DynamicPropertyChange) {
        const QByteArray nome = static_cast<QDynamicPropertyChangeEvent*>(evento)->propertyName();
        if (nome == "tag") {
            // Any value other than 1 counts as 0, so the procedure receives one of two layouts in
            // @TIPO.
            m_tag = property("tag").toInt() == 1 ? 1 : 0;
        } else if (nome == "SqlVisualiza") {
            // The property's text is not run as SQL; it just selects one of the two fixed queries.
            // A text holding "tarimporta_fxpeso" in any letter case selects the weight-range
            // table, and anything else selects the fixed bands.
            const bool pesos = property("SqlVisualiza").toString().contains(QLatin1String("FXPESO"), Qt::CaseInsensitive);
            QryVisualiza->close();
            QryVisualiza->setSql(pesos ? kVisualizaPesos : kVisualizaFaixas);
            ExecutaAcao(this, [this] { QryVisualiza->open(); });
        }
    }
    return korv::ui::Form::event(evento);
}

bool TFImportaTarifa::eventFilter(QObject* objeto, QEvent* evento)
{
    if (evento->type() == QEvent::FocusOut && (objeto == cbTipo || objeto == CbModelo)) {
        const auto motivo = static_cast<QFocusEvent*>(evento)->reason();
        // Opening the combo's own list is no leaving: the check waits for the focus to settle.
        auto* combo = static_cast<QComboBox*>(objeto);
        // Switching to another window is not leaving the field either: checking then could raise
        // the missing-kind message while the clerk is elsewhere.
        if (motivo != Qt::PopupFocusReason && motivo != Qt::ActiveWindowFocusReason)
            QTimer::singleShot(0, this, [this, combo] {
                // By now the focus has settled. If it is back in the combo, or the list is open,
                // the clerk is still choosing, so no query runs and no warning appears.
                if (combo->hasFocus() || combo->view()->isVisible())
                    return;
                ExecutaAcao(this, [this, combo] { combo == cbTipo ? cbTipoExit() : CbModeloExit(); });
            });
    }
    // The event is passed on in every case, because the combo itself still has to handle its loss
    // of focus.
    return korv::ui::Form::eventFilter(objeto, evento);
}

void TFImportaTarifa::ExibirDados1Click()
{
    QryVisualiza->open();
}

void TFImportaTarifa::EsconderDados1Click()
{
    // Closes the dataset without touching the table, so the staged rows come back when it is
    // opened again.
    QryVisualiza->close();
}

QString TFImportaTarifa::prefixoTipo(bool avisa)
{
    const TipoTarifa* tipo = tipoDoTexto(cbTipo->currentText());
    if (!tipo && avisa)
        MensagemSistema(this, QStringLiteral("Informe o Tipo,Grupo e Modelo de Tarifa."), MB_OK | MB_ICONINFORMATION);
    // Callers append the table's ending to the prefix: for "Aérea" it is "taraerea", which becomes
    // "taraereamod" for the models and "taraereavigencia" for the validities.
    return tipo ? QString::fromLatin1(tipo->prefixo) : QString();
}

// Leaving the kind: the model query follows it (its table fixed per kind).
void TFImportaTarifa::cbTipoExit()
{
    const QString prefixo = prefixoTipo(true);
    if (prefixo.isEmpty())
        return;
    QryModelo->close();
    // A table name cannot be a bound parameter, so it is built from the fixed prefix list while
    // the group stays bound. The "12 - Name" shape matters: CbModeloExit and GravarClick take the
    // number before the first dash. The query is only prepared here; Edt_GrupoExit supplies the
    // group and loads it.
    QryModelo->setSql(QStringLiteral("select sequencia::text || ' - ' || descricao_modelo from dbo.%1 "
                                     "where sig_grupocliente = :sig_grupocliente order by sequencia")
                          .arg(prefixo + QStringLiteral("mod")));
}

void TFImportaTarifa::SB_PesqGrupoAereaClick()
{
    CursorEspera espera;
    if (prefixoTipo(true).isEmpty())
        return;
    Edt_Grupo->setText(AbrePesquisa(QStringLiteral("TFPesqSimplesGrupoCliente")).trimmed().toUpper());
    // No signal is connected to the group field in this screen, so the models are reloaded by an
    // explicit call.
    Edt_GrupoExit();
}

void TFImportaTarifa::Edt_GrupoExit()
{
    // Runs first so that QryModelo already points to the table of the current kind when the group
    // is bound below.
    cbTipoExit();
    // Both lists are emptied before the kind is tested, so an invalid kind does not leave models
    // or dates of the former one on display.
    CbModelo->clear();
    CBVigencia->clear();
    // Asked without a warning, since cbTipoExit has already told the clerk about a missing kind.
    if (prefixoTipo(false).isEmpty())
        return;
    QryModelo->close();
    QryModelo->setParamValues({Edt_Grupo->text().trimmed()});
    CarregaCombo(CbModelo, *QryModelo, 0, {}, true, {});
    QryModelo->close();
    CbModelo->setCurrentIndex(-1);
}

void TFImportaTarifa::CbModeloExit()
{
    const QString texto = CbModelo->currentText();
    if (!texto.contains(QLatin1Char('-')))
        return;
    const QString prefixo = prefixoTipo(true);
    if (prefixo.isEmpty())
        return;
    bool inteiro = false;
    // The cut is at the first dash, so "12 - Road - South" gives 12 even though the description
    // holds a dash of its own.
    const int modelo = texto.left(texto.indexOf(QLatin1Char('-'))).trimmed().toInt(&inteiro);
    if (!inteiro)
        return;
    QryVigencia->close();
    // The date is selected beside its text because select distinct accepts an order by only on
    // selected columns. Ordering by the text would put 01/02/2025 before 15/01/2024.
    QryVigencia->setSql(QStringLiteral("select distinct to_char(vigencia, 'DD/MM/YYYY') as vigencia, vigencia as dia "
                                       "from tarifario.%1 where sig_grupocliente = :g and seq_modelo = :m order by dia")
                            .arg(prefixo + QStringLiteral("vigencia")));
    QryVigencia->setParamValues({Edt_Grupo->text().trimmed(), modelo});
    CarregaCombo(CBVigencia, *QryVigencia, 0, {}, true, {});
    QryVigencia->close();
}

void TFImportaTarifa::GravarClick()
{
    const TipoTarifa* tipo = tipoDoTexto(cbTipo->currentText());
    const QString textoModelo = CbModelo->currentText();
    bool modeloInteiro = false;
    const int modelo = textoModelo.left(textoModelo.indexOf(QLatin1Char('-'))).trimmed().toInt(&modeloInteiro);
    // The pattern takes one or two digits for day and month, so "5/3/2025" and "05/03/2025" give
    // the same date.
    const QDate vigencia = QDate::fromString(CBVigencia->currentText().trimmed(), QStringLiteral("d/M/yyyy"));
    // The dash is tested as well as the number: without a dash indexOf gives -1 and left(-1)
    // returns the whole text, so a plain "12" would otherwise pass as a model.
    if (!tipo || Edt_Grupo->text().trimmed().isEmpty() || !textoModelo.contains(QLatin1Char('-')) || !modeloInteiro ||
        !vigencia.isValid()) {
        MensagemSistema(this, QStringLiteral("Informe a Tarifa, Grupo,Modelo e a Vigência."), MB_OK | MB_ICONINFORMATION);
        return;
    }
    CBVigencia->setEditText(vigencia.toString(QStringLiteral("dd/MM/yyyy")));
    int recusadas = 0;
    {
        // The cursor object ends with this block, before the error window and the messages appear.
        CursorEspera espera;
        Stored_Importa_Tarifa->close();
        Stored_Importa_Tarifa->findParam(QStringLiteral("@TIPO_TARIFA"))->value = QString::fromLatin1(tipo->letra);
        Stored_Importa_Tarifa->findParam(QStringLiteral("@SIG_GRUPOCLIENTE"))->value = Edt_Grupo->text().trimmed();
        Stored_Importa_Tarifa->findParam(QStringLiteral("@SEQ_MODELO"))->value = modelo;
        Stored_Importa_Tarifa->findParam(QStringLiteral("@VIGENCIA"))->value = QDateTime(vigencia, QTime(0, 0));
        Stored_Importa_Tarifa->findParam(QStringLiteral("@TIPO"))->value = m_tag;
        Stored_Importa_Tarifa->execute();
        recusadas = Stored_Importa_Tarifa->findParam(QStringLiteral("@RETURN_VALUE"))->value.toInt();
    }
    // Read on the procedure's own connection, because a temporary table is visible only to the
    // session that created it. Errors without a row number are sorted first.
    const auto erros = ExecutaSqlConexao(Stored_Importa_Tarifa->connection(),
                                         QStringLiteral("select erros from tarimportaerros order by linha nulls first"), {},
                                         ABRE_CONSULTA, false);
    if (!erros->isEmpty()) {
        auto* janela = new TFmensagem;
        janela->setAttribute(Qt::WA_DeleteOnClose);
        janela->setWindowTitle(QStringLiteral("Importação de Tarifário"));
        for (erros->first(); !erros->eof(); erros->next())
            janela->Memo->appendPlainText(erros->fieldByName(QStringLiteral("ERROS")).asString());
        // Error rows can exist with blank texts; an empty list is then not shown, but the rows
        // still count as a failure below.
        if (janela->Memo->toPlainText().trimmed().isEmpty())
            janela->close();
        else
            janela->show();
    }
    // Success needs both signs: a zero return value and an empty error table. Either one alone
    // leads to the warning.
    if (recusadas == 0 && erros->isEmpty())
        MensagemSistema(this, QStringLiteral("Importação efetuada com sucesso."), MB_OK | MB_ICONINFORMATION);
    else
        MensagemSistema(this, QStringLiteral("Nenhuma linha foi importada: corrija as linhas listadas e importe novamente."),
                        MB_OK | MB_ICONWARNING);
}

void TFImportaTarifa::closeEvent(QCloseEvent* evento)
{
    ExecutaAcao(this, [this] {
        // Uses the import's connection, since the session's temporary tables cannot be reached
        // from another one.
        ExecutaSqlConexao(Stored_Importa_Tarifa->connection(),
                          QStringLiteral("select dbo.stored_importa_tarifas_prepara_tabelas(1)"), {}, ABRE_CONSULTA, false);
    });
    korv::ui::Form::closeEvent(evento);
}
