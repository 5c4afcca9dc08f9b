/*
 * Helpers shared by the screens: key checks by stored procedure, lookups, builders of named
 * controls, and hooks that run a screen's action on a click, on leaving a field or on changing
 * column. The hooks pass the action through ExecutaAcao, so its errors end in one handler. Lookups
 * answer through the RetornoPesquisa globals, which are reset before each one opens; a caller that
 * needs more than the returned value must copy the others before opening another lookup.
 */
#include "forms/UFuncoesTela.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTabWidget>
#include <QLineEdit>
#include <QToolButton>
#include <memory>

#include "FuncaoGlobal/UAbreForm.h"
#include "FuncaoGlobal/UAplicacao.h"
#include "FuncaoGlobal/UDMDatabase.h"
#include "FuncaoGlobal/UFuncoes.h"
#include "FuncaoGlobal/UFuncoesTabelaSimples.h"
#include "FuncaoGlobal/UGlobais.h"
#include "FuncaoGlobal/UMensagem.h"
#include "platform/db/StoredProc.h"
#include "platform/ui/DialogHost.h"
#include "platform/ui/FormRegistry.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Look.h"

using korv::db::Dataset;
using korv::db::DatasetState;


// Puts the value in the one named parameter and reads the answer from @RETORNA. Spaces and letter
// case are ignored, so " não " means no; any other answer, an empty one included, counts as an
// existing key.
bool ChaveExiste(const QString& procedimento, const QString& parametro, const korv::db::Variant& valor)
{
    korv::db::StoredProc check(FDMDataBase->ADODatabase, procedimento);
    check.parameters().byName(parametro).value = valor;
    check.execute();
    const QString resposta = check.parameters().byName(QStringLiteral("@RETORNA")).asString().trimmed();
    check.close();
    return resposta.compare(QStringLiteral("NÃO"), Qt::CaseInsensitive) != 0;
}

// Without an open query and a row the field is not even looked up, so callers can ask at any time.
QString CampoAtual(const Dataset& query, const QString& campo)
{
    return query.isActive() && !query.isEmpty() ? query.fieldByName(campo).asString() : QString();
}

bool EmEdicao(const Dataset& query)
{
    return query.state() == DatasetState::Insert || query.state() == DatasetState::Edit;
}

// Answers false only after a refusal. Outside an edit, or with an empty field, there is nothing to
// check and the answer is true.
bool ConfereChaveAoSair(QWidget* tela, Dataset& query, const QString& campo, const QString& procedimento,
                        const QString& mensagem, QWidget* controle)
{
    if (!EmEdicao(query) || CampoVazio(query, campo))
        return true;
    korv::db::Field& field = query.fieldByName(campo);
    // The field's type picks the parameter: an integer code goes as @CODIGO, other types as
    // @SIGLA.
    const QString parametro = field.dataType() == korv::db::FieldType::Integer ? QStringLiteral("@CODIGO")
                                                                               : QStringLiteral("@SIGLA");
    if (ChaveExiste(procedimento, parametro, field.value()))
        return true;
    MensagemSistema(tela, mensagem, MB_ICONWARNING);
    // The refused value is removed from the record, so leaving the field again finds it empty and
    // passes without a second message.
    field.clear();
    if (controle && controle->isEnabled() && controle->isVisible())
        controle->setFocus();
    return false;
}

QString AbrePesquisa(const QString& classe, const QString& pedido)
{
    LimpaRetornoPesquisa(1, 4);
    // The same global carries the request in and the answer out, so it is set after the reset and
    // before the lookup opens.
    RetornoPesquisa1 = pedido;
    bool aberta = false;
    {
        korv::ui::BusyCursor ampulheta;
        aberta = AbreFormularioPorNome(classe, true) != nullptr;
    }
    // Without this reset a lookup that failed to open would hand the request back as if the user
    // had chosen it.
    if (!aberta)
        LimpaRetornoPesquisa(1, 4);
    return RetornoPesquisa1;
}

void GravaRetorno(Dataset& query, const QString& campo, const QString& valor)
{
    korv::db::Field& field = query.fieldByName(campo);
    // Blank text becomes null instead of an empty string; " 12 " is stored as "12".
    if (valor.trimmed().isEmpty())
        field.clear();
    else
        field.setAsString(valor.trimmed());
}

bool ConfirmaExclusao(QWidget* tela)
{
    // The second button, No, is the default, so pressing Return by reflex deletes nothing.
    return MensagemSistema(tela, QStringLiteral("- Confirma exclusão"),
                           MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2 | MB_TOPMOST) == IDYES;
}

QString AbrePesquisaConfiguravel(QWidget* dono, const PesquisaConfiguravel& pesquisa)
{
    LimpaRetornoPesquisa(1, 4);
    TFPesqComplexa* dialogo = nullptr;
    {
        // The busy cursor lives only in this block, which covers building and filling the dialog;
        // it is gone before the dialog is shown to the user.
        korv::ui::BusyCursor ampulheta;
        dialogo = TFPesqComplexa::CriaPesqComplexa(dono, pesquisa.config);
        dialogo->DefineEditsVisiveis(pesquisa.rotulos);
        dialogo->MostraFiltro1(!pesquisa.ocultaFiltro1);
        if (!pesquisa.rotuloFiltro1.isEmpty())
            if (auto* rotulo = dialogo->findChild<QLabel*>(QStringLiteral("lblFiltro1")))
                rotulo->setText(pesquisa.rotuloFiltro1);
        if (!pesquisa.valorFiltro1.isEmpty())
            dialogo->edtFiltro1()->setText(pesquisa.valorFiltro1);
    }
    MostraFormulario(dialogo, true);
    return RetornoPesquisa1;
}

void AbreRelatorioGeral(QWidget* dono, const char* propriedade, const QVariant& valor, bool modal)
{
    const QString classe = QStringLiteral("TFRelatorioGeral");
    QWidget* tela = korv::ui::FormRegistry::create(classe);
    if (!tela) {
        MensagemSistema(dono, korv::ui::FormRegistry::unavailableMessage(classe), MB_ICONINFORMATION);
        return;
    }
    // The value is set by property name before the screen is shown, so this code needs no header
    // of the report class and the screen has its value when it appears.
    tela->setProperty(propriedade, valor);
    korv::ui::showScreen(tela, modal);
}

QLabel* CriaRotulo(QWidget* pai, const QString& nome, const QString& texto, bool obrigatorio)
{
    auto* label = new QLabel(texto, pai);
    label->setObjectName(nome);
    if (obrigatorio)
        label->setStyleSheet(QStringLiteral("color: red"));
    return label;
}

korv::ui::DBEdit* CriaDBEdit(QWidget* pai, korv::ui::DataSource* ds, const QString& nome,
                             const QString& campo, bool maiusculas)
{
    auto* edit = new korv::ui::DBEdit(pai);
    edit->setObjectName(nome);
    edit->bind(ds, campo);
    edit->setUpperCase(maiusculas);
    return edit;
}

korv::ui::DBCheckBox* CriaDBCheck(QWidget* pai, korv::ui::DataSource* ds, const QString& nome,
                                  const QString& legenda, const QString& campo)
{
    auto* check = new korv::ui::DBCheckBox(legenda, pai);
    check->setObjectName(nome);
    check->bind(ds, campo);
    return check;
}

void CriaBotoesRelatorio(QWidget* tela, QBoxLayout* layout, QPushButton*& imprimir, QPushButton*& sair)
{
    layout->addLayout(BarraImprimirSair(tela, imprimir, sair));
}

QAbstractButton* CriaBotaoPesquisa(QWidget* pai, const QString& nome, const QString& dica)
{
    auto* botao = new QToolButton(pai);
    botao->setObjectName(nome);
    botao->setText(QStringLiteral("..."));
    botao->setToolTip(dica);
    return botao;
}

// Puts a button inside the edit, at its right end. It takes no focus, so clicking it does not
// count as leaving the edit and starts no exit check.
QToolButton* BotaoNoEdit(QLineEdit* edit, const QString& nome)
{
    auto* botao = new QToolButton(edit);
    botao->setObjectName(nome);
    botao->setText(QStringLiteral("..."));
    // Without its own cursor the button would show the text cursor it inherits from the edit.
    botao->setCursor(Qt::ArrowCursor);
    botao->setFocusPolicy(Qt::NoFocus);
    auto* layout = new QHBoxLayout(edit);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addStretch();
    layout->addWidget(botao);
    // Reserves the width of the button, so that long text does not run beneath it.
    edit->setTextMargins(0, 0, botao->sizeHint().width(), 0);
    return botao;
}

// Qt does not support exceptions that escape from a slot or an event handler, so they are caught
// here. Only types derived from std::exception are handled; others pass through.
void ExecutaAcao(QObject* tela, const std::function<void()>& acao)
{
    try {
        acao();
    } catch (const std::exception& error) {
        TrataExcecao(tela, error);
    }
}

// The screen is the context of the connection, so Qt drops it when the screen is destroyed and the
// action cannot run for a dead screen.
void AoClicar(QAbstractButton* botao, QObject* tela, std::function<void()> acao)
{
    QObject::connect(botao, &QAbstractButton::clicked, tela, [tela, acao] { ExecutaAcao(tela, acao); });
}

namespace {

// Runs a field's exit handler when the user really leaves the field: the focus goes to another
// control by Tab, a click or the program. A message box or another window taking the focus is
// no leaving (the handler's own message box would otherwise run it again), and neither is the
// Return key. The edit handles its focus-out first (a data-aware edit writes its field), then
// the handler runs, once at a time.
class SaidaDoCampo : public QObject {
public:
    // The edit is the parent, so the filter lives exactly as long as the field it watches. The
    // screen is held by QPointer because it may go first.
    SaidaDoCampo(QLineEdit* edit, QObject* tela, std::function<void()> acao)
        : QObject(edit), m_tela(tela), m_acao(std::move(acao))
    {
        edit->installEventFilter(this);
    }

    bool eventFilter(QObject* objeto, QEvent* evento) override
    {
        if (evento->type() != QEvent::FocusOut || m_entregando || m_executando)
            return false;
        const Qt::FocusReason motivo = static_cast<QFocusEvent*>(evento)->reason();
        if (motivo == Qt::ActiveWindowFocusReason || motivo == Qt::PopupFocusReason)
            return false;
        // Sends the event again so that the edit handles it now, before the action. The flag lets
        // the nested pass through this filter return false at once instead of starting over.
        m_entregando = true;
        QCoreApplication::sendEvent(objeto, evento);
        m_entregando = false;
        if (m_tela.isNull())
            return true;
        QPointer<SaidaDoCampo> vivo(this);  // the handler may close the screen
        m_executando = true;
        ExecutaAcao(m_tela, m_acao);
        // The flag is a member, so it may be written only if the filter survived the action.
        if (vivo)
            m_executando = false;
        // The edit already had the event through sendEvent; true stops a second delivery, and also
        // keeps Qt from passing the event to an edit the action may have deleted.
        return true;
    }

private:
    QPointer<QObject> m_tela;
    std::function<void()> m_acao;
    bool m_entregando = false;
    bool m_executando = false;
};

}  // namespace

void AoSair(QLineEdit* edit, QObject* tela, std::function<void()> acao)
{
    new SaidaDoCampo(edit, tela, std::move(acao));
}

// The returned layout has no parent yet, so the caller must add it to one, as CriaBotoesRelatorio
// does. Only the exit button is connected here; the print action is left to the screen.
QHBoxLayout* BarraImprimirSair(QWidget* tela, QPushButton*& imprimir, QPushButton*& sair)
{
    imprimir = new QPushButton(QStringLiteral("&Imprimir"), tela);
    imprimir->setObjectName(QStringLiteral("Imprimir"));
    sair = new QPushButton(QStringLiteral("&Sair"), tela);
    sair->setObjectName(QStringLiteral("Sair"));
    auto* barra = new QHBoxLayout;
    barra->addStretch();
    barra->addWidget(imprimir);
    barra->addWidget(sair);
    AoClicar(sair, tela, [tela] { tela->close(); });
    return barra;
}

void AceitaSoDigitos(QLineEdit* edit)
{
    // The pattern also accepts empty text, so the field can be cleared. A validator limits typing;
    // text set by the program is not refused.
    edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d*")), edit));
}

// Watches the selection model the grid has at this moment; one given to the grid later is not
// followed.
void AoSairColuna(korv::ui::DBGrid* grade, QObject* tela, std::function<void(const QString& campo)> acao)
{
    QObject::connect(grade->selectionModel(), &QItemSelectionModel::currentChanged, tela,
                     [grade, tela, acao = std::move(acao)](const QModelIndex& atual, const QModelIndex& anterior) {
                         // Only a move between columns of one row counts. From row 3, column 1 to
                         // row 3, column 2 the action gets the field of column 1; from row 3 to
                         // row 4 it does not run, nor for the first cell entered.
                         if (!anterior.isValid() || atual.row() != anterior.row() || atual.column() == anterior.column())
                             return;
                         const QString campo = grade->column(anterior.column()).fieldName;
                         ExecutaAcao(tela, [&acao, campo] { acao(campo); });
                     });
}

QWidget* CriaAba(QTabWidget* abas, const QString& nome, const QString& titulo)
{
    auto* aba = new QWidget(abas);
    aba->setObjectName(nome);
    abas->addTab(aba, titulo);
    return aba;
}

korv::ui::DBGrid* CriaGradeLista(QWidget* pai, const QString& nome, korv::ui::DataSource* ds,
                                 std::vector<korv::ui::GridColumn> colunas)
{
    auto* grid = new korv::ui::DBGrid(pai);
    grid->setObjectName(nome);
    grid->setDataSource(ds);
    grid->setReadOnly(true);
    grid->setRowSelect(true);
    grid->setColumns(std::move(colunas));
    return grid;
}

korv::ui::DBGrid* CriaGradeLista(QWidget* pai, const QString& nome, korv::db::Dataset* dataset,
                                 std::vector<korv::ui::GridColumn> colunas)
{
    return CriaGradeLista(pai, nome, new korv::ui::DataSource(dataset, pai), std::move(colunas));
}

void MaiusculasAoDigitar(QLineEdit* edit)
{
    // textEdited comes only from the user, so the setText below does not start this handler again.
    QObject::connect(edit, &QLineEdit::textEdited, edit, [edit](const QString& texto) {
        const QString maiusculo = texto.toUpper();
        if (maiusculo != texto) {
            // setText moves the caret to the end. Typing d after the A of ABC gives AdBC with the
            // caret at 2; without restoring it, the next letter would land after the C.
            const int cursor = edit->cursorPosition();
            edit->setText(maiusculo);
            edit->setCursorPosition(cursor);
        }
    });
}

// The same leaving rule as in SaidaDoCampo, for screens that examine the events themselves. It has
// no guard against running twice.
bool SaiuDoControle(QEvent* event)
{
    if (event->type() != QEvent::FocusOut)
        return false;
    const Qt::FocusReason motivo = static_cast<QFocusEvent*>(event)->reason();
    return motivo != Qt::ActiveWindowFocusReason && motivo != Qt::PopupFocusReason;
}

// Each file stands alone: a failure is reported and the next one follows. The ids are those of the
// successful imports, so three files with one failure give two ids. Both callbacks must be set,
// since calling an empty std::function throws.
QList<int> ImportaArquivosTexto(QWidget* tela, const std::function<int(const QString&)>& importa,
                                const std::function<void(int)>& aposImportar)
{
    QList<int> importados;
    const QStringList arquivos =
        korv::ui::DialogHost::openFileNames(tela, QStringLiteral("Abrir"), {}, QStringLiteral("Documentos de Texto (*.txt)"));
    for (const QString& caminho : arquivos) {
        int id = 0;
        try {
            // Destroyed at the end of the try block, also when the import throws, hence before
            // either message box opens.
            CursorEspera espera;
            id = importa(caminho);
        } catch (const std::exception& erro) {
            MensagemTitulo(tela,
                           QString::fromUtf8("Não foi possível ler o arquivo selecionado!\n") + QString::fromUtf8(erro.what()),
                           QStringLiteral("Erro ao abrir arquivo"), MB_ICONERROR);
            continue;
        }
        importados << id;
        MensagemTitulo(tela, QStringLiteral("Arquivo ") + QFileInfo(caminho).fileName() + QStringLiteral(" importado."),
                       QString::fromUtf8("Importação"));
        // Runs outside the try: an exception from it is not reported as an unreadable file but
        // reaches the caller and ends the loop.
        aposImportar(id);
    }
    return importados;
}
