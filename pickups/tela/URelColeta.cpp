/*
 * Collects the filters of the pick-up report, turns them into text parameters and prints the
 * report. The constructor builds the controls and then sets the defaults; from there the edits,
 * the check boxes, m_visao and m_nomeRemetente hold the state. ImprimirClick drives the rest:
 * LeOpcoes checks the period and gathers the values, the report file is fetched, and
 * MontaRelatorio loads it and fills it in. Parameters are matched to the report by position, so
 * their order in LeOpcoes is a contract with the report file.
 */
#include "pickups/tela/URelColeta.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDateTime>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include "FuncaoGlobal/UAbreForm.h"
#include "FuncaoGlobal/UExecutaSql.h"
#include "FuncaoGlobal/UFuncoes.h"
#include "FuncaoGlobal/UGlobais.h"
#include "FuncaoGlobal/UMensagem.h"
#include "FuncaoGlobal/UPastaSistema.h"
#include "FuncaoGlobal/URelatorio.h"
#include "FuncaoGlobal/UWeb.h"
#include "forms/UFuncoesTela.h"
#include "platform/report/Relatorio.h"
#include "platform/ui/MaskEdit.h"

namespace {

// ImprimirClick fetches the file by this name and MontaRelatorio loads it by the same one, so the
// two always work on one path.
const QString kRelatorioColeta = QStringLiteral("Rel_coleta_status.rpt");

// The header of each status view, by its number.
const QString kCabecalhos[] = {
    QString::fromUtf8("RELATÓRIO DE COLETAS À REALIZAR"), QString::fromUtf8("RELATÓRIO DE COLETAS PENDENTES"),
    QString::fromUtf8("RELATÓRIO DE COLETAS REALIZADAS"), QString::fromUtf8("RELATÓRIO DE COLETAS EM TRÂNSITO"),
    QString::fromUtf8("RELATÓRIO DE COLETAS CANCELADAS"), QString::fromUtf8("RELATÓRIO DE COLETAS"),
    QString::fromUtf8("RELATÓRIO DE COLETAS SEM ND")};

// Gives the form in which codes are compared and sent: " gru " becomes "GRU", and blanks alone
// become an empty string, which counts as no filter.
QString texto(const QLineEdit* edit)
{
    return edit->text().trimmed().toUpper();
}

}  // namespace

TFRelColeta::TFRelColeta(QWidget* parent) : korv::ui::DialogForm(parent, Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("FRelColeta"));
    setWindowTitle(QStringLiteral("Coletas - Opções de Relatórios"));
    // Qt deletes the object once it closes, so it has to be created with new, and a pointer kept
    // by the opener is dead after that.
    setAttribute(Qt::WA_DeleteOnClose);
    // The controls must exist before FormCreate writes the defaults into them.
    montaTela();
    FormCreate();
}

TFRelColeta::~TFRelColeta() = default;

void TFRelColeta::montaTela()
{
    auto* layout = new QVBoxLayout(this);
    auto* grade = new QGridLayout;
    // The next free grid row, shared by reference with the helpers below. Each call that places a
    // row advances it, so the order of the calls is the order on screen.
    int linha = 0;
    const auto edit = [this](const char* nome, int tamanho) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(nome));
        e->setMaxLength(tamanho);
        MaiusculasAoDigitar(e);
        return e;
    };
    // Lays out one row: label, edit, lookup button and, if given, a widget that takes the
    // remaining width. Edits need their object name beforehand, because the label's name is made
    // from it.
    const auto comPesquisa = [this, &grade, &linha](const QString& rotulo, QLineEdit* e, QAbstractButton* botao,
                                                    QWidget* depois = nullptr) {
        QLabel* legenda = CriaRotulo(this, QStringLiteral("Lbl_") + e->objectName(), rotulo);
        legenda->setBuddy(e);  // its Alt letter reaches the edit
        grade->addWidget(legenda, linha, 0);
        auto* caixa = new QHBoxLayout;
        caixa->addWidget(e);
        caixa->addWidget(botao);
        if (depois)
            caixa->addWidget(depois, 1);
        grade->addLayout(caixa, linha++, 1);
    };

    // Without the separators the value is 20 digits: 8 for the first day, 8 for the last and 4 for
    // the closing hour and minute. FormCreate writes it and LeOpcoes cuts it up by these
    // positions, so a change of mask means changing both.
    EdtPeriodo = new korv::ui::MaskEdit(QString::fromUtf8("!99/99/9999 à !99/99/9999 99:99;0; "), this);
    EdtPeriodo->setObjectName(QStringLiteral("EdtPeriodo"));
    // Lets the dialog see keys before the edit does, which EdtPeriodoKeyPress needs to replace the
    // usual Backspace.
    EdtPeriodo->installEventFilter(this);
    QLabel* legendaPeriodo = CriaRotulo(this, QStringLiteral("Lbl_Periodo"), QString::fromUtf8("&Período"), true);
    legendaPeriodo->setBuddy(EdtPeriodo);
    grade->addWidget(legendaPeriodo, linha, 0);
    grade->addWidget(EdtPeriodo, linha++, 1);

    auto* status = new QGroupBox(QStringLiteral("Status"), this);
    status->setObjectName(QStringLiteral("GbStatus"));
    auto* radios = new QGridLayout(status);
    auto* grupoRadios = new QButtonGroup(this);
    // visao is both the button's id and its place, four to a row: 5 gives row 1, column 1. The
    // group makes the buttons exclusive.
    const auto radio = [&](const char* nome, const QString& legenda, int visao) {
        auto* r = new QRadioButton(legenda, status);
        r->setObjectName(QString::fromLatin1(nome));
        grupoRadios->addButton(r, visao);
        radios->addWidget(r, visao / 4, visao % 4);
        return r;
    };
    RbLiberada = radio("RbLiberada", QString::fromUtf8("à &Realizar"), 0);
    RbPendente = radio("RbPendente", QStringLiteral("SAC"), 1);
    RbRealizada = radio("RbRealizada", QStringLiteral("&Realizadas"), 2);
    RbTransito = radio("RbTransito", QStringLiteral("&ROL"), 3);
    rbCancelada = radio("rbCancelada", QStringLiteral("&Canceladas"), 4);
    RbTudo = radio("RbTudo", QStringLiteral("&Todas"), 5);
    RbSemND = radio("RbSemND", QStringLiteral("Col. sem &ND"), 6);
    const std::pair<QRadioButton*, void (TFRelColeta::*)()> visoes[] = {
        {RbLiberada, &TFRelColeta::RbLiberadaClick}, {RbPendente, &TFRelColeta::RbPendenteClick},
        {RbRealizada, &TFRelColeta::RbRealizadaClick}, {RbTransito, &TFRelColeta::RbTransitoClick},
        {rbCancelada, &TFRelColeta::rbCanceladaClick}, {RbTudo, &TFRelColeta::RbTudoClick},
        {RbSemND, &TFRelColeta::RbSemNDClick}};
    // The member pointer is copied into the lambda, because the visoes array is gone when this
    // method returns and the clicks come later.
    for (const auto& visao : visoes)
        AoClicar(visao.first, this, [this, clique = visao.second] { (this->*clique)(); });
    grade->addWidget(status, linha++, 0, 1, 2);

    Edt_Empresa = edit("Edt_Empresa", 4);
    // Typed text can only be digits or nothing, at most four, so LeOpcoes can convert it to a
    // number.
    Edt_Empresa->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), Edt_Empresa));
    QAbstractButton* pesquisaGrupo =
        CriaBotaoPesquisa(this, QStringLiteral("SB_PesqGrupoEmpresa"), QStringLiteral("Pesquisa de Grupo Empresa"));
    cbx_notIncului = new QCheckBox(QString::fromUtf8("Não incluir Grupo empresa :"), this);
    cbx_notIncului->setObjectName(QStringLiteral("cbx_notIncului"));
    // Never placed in the layout and kept hidden; it only holds the text set by
    // cbx_notInculuiClick.
    LblGrupoExcluido = new QLabel(this);
    LblGrupoExcluido->setObjectName(QStringLiteral("LblGrupoExcluido"));
    LblGrupoExcluido->hide();
    comPesquisa(QStringLiteral("&Grp"), Edt_Empresa, pesquisaGrupo, cbx_notIncului);

    EdtCgc = edit("EdtCgc", 14);
    EdtNomeRemetente = new QLineEdit(this);
    EdtNomeRemetente->setObjectName(QStringLiteral("EdtNomeRemetente"));
    // The user can neither type here nor tab to it: the name comes from EdtCgcExit or the sender
    // lookup, which write m_nomeRemetente at the same time.
    EdtNomeRemetente->setReadOnly(true);
    EdtNomeRemetente->setFocusPolicy(Qt::NoFocus);
    QAbstractButton* pesquisaRemetente =
        CriaBotaoPesquisa(this, QStringLiteral("SB_PesqClienteRem"), QStringLiteral("Pesquisa de Cliente"));
    comPesquisa(QStringLiteral("&Remetente"), EdtCgc, pesquisaRemetente, EdtNomeRemetente);
    cbTodosCnpj = new QCheckBox(QStringLiteral("Incluir todos os CNPJ's"), this);
    cbTodosCnpj->setObjectName(QStringLiteral("cbTodosCnpj"));
    grade->addWidget(cbTodosCnpj, linha++, 1);

    // Builds a row with an airport code, its lookup button and a state. The edits are passed as
    // references to pointers so that the members themselves are set, and the button is returned to
    // be wired at the end.
    const auto siglaEstado = [&](const QString& rotulo, QLineEdit*& sigla, QLineEdit*& estado, const char* nomeSigla,
                                 const char* nomeEstado, const char* nomeBotao) {
        sigla = edit(nomeSigla, 3);
        estado = edit(nomeEstado, 2);
        QAbstractButton* botao = CriaBotaoPesquisa(this, QString::fromLatin1(nomeBotao), QString::fromUtf8("Pesquisa de Sigla Aérea"));
        auto* caixa = new QWidget(this);
        auto* dentro = new QHBoxLayout(caixa);
        dentro->setContentsMargins(0, 0, 0, 0);
        QLabel* legendaEstado = CriaRotulo(caixa, QStringLiteral("Lbl_") + QString::fromLatin1(nomeEstado), QStringLiteral("&Estado"));
        legendaEstado->setBuddy(estado);
        dentro->addWidget(legendaEstado);
        dentro->addWidget(estado);
        comPesquisa(rotulo, sigla, botao, caixa);
        return botao;
    };
    QAbstractButton* pesquisaOrigem =
        siglaEstado(QStringLiteral("&Origem"), EdtOrigem, EdtEstadoOrigem, "EdtOrigem", "EdtEstadoOrigem", "Pesq_Origem");
    EdtDestinatario = edit("EdtDestinatario", 14);
    QAbstractButton* pesquisaDestinatario = CriaBotaoPesquisa(this, QStringLiteral("PEsq_Dest"), QStringLiteral("Pesquisa de Cliente"));
    comPesquisa(QString::fromUtf8("&Destinatário"), EdtDestinatario, pesquisaDestinatario);
    QAbstractButton* pesquisaDestino = siglaEstado(QStringLiteral("&Destino"), EdtDestino, EdtEstadoDestino, "EdtDestino",
                                                   "EdtEstadoDestino", "SB_PesqSiglaAerea");
    EdtPagador = edit("EdtPagador", 14);
    QAbstractButton* pesquisaPagador = CriaBotaoPesquisa(this, QStringLiteral("BitBtn1"), QStringLiteral("Pesquisa de Cliente"));
    comPesquisa(QStringLiteral("Pagador"), EdtPagador, pesquisaPagador);
    cbEmergencia = new QCheckBox(QString::fromUtf8("Somente Emergência"), this);
    cbEmergencia->setObjectName(QStringLiteral("cbEmergencia"));
    cbSemAutomaticas = new QCheckBox(QString::fromUtf8("Não Incluir Coletas Automáticas"), this);
    cbSemAutomaticas->setObjectName(QStringLiteral("cbSemAutomaticas"));
    grade->addWidget(cbEmergencia, linha, 0);
    grade->addWidget(cbSemAutomaticas, linha++, 1);
    layout->addLayout(grade);
    // Imprimir is set by this call, so the connection to it has to come later.
    CriaBotoesRelatorio(this, layout, Imprimir, Sair);

    // All three edits run one handler that looks at the sender alone, so leaving the recipient or
    // payer with a sender filled in queries the sender again.
    for (QLineEdit* cliente : {EdtCgc, EdtDestinatario, EdtPagador})
        AoSair(cliente, this, [this] { EdtCgcExit(); });
    for (QLineEdit* lugar : {EdtOrigem, EdtEstadoOrigem, EdtDestino, EdtEstadoDestino})
        AoSair(lugar, this, [this] { EdtDestinoExit(); });
    AoClicar(pesquisaGrupo, this, [this] { SB_PesqGrupoEmpresaClick(); });
    AoClicar(pesquisaRemetente, this, [this] { SB_PesqClienteRemClick(); });
    AoClicar(pesquisaDestinatario, this, [this] { PEsq_DestClick(); });
    AoClicar(pesquisaPagador, this, [this] { BitBtn1Click(); });
    AoClicar(pesquisaOrigem, this, [this] { Pesq_OrigemClick(); });
    AoClicar(pesquisaDestino, this, [this] { SB_PesqSiglaAereaClick(); });
    AoClicar(cbx_notIncului, this, [this] { cbx_notInculuiClick(); });
    AoClicar(Imprimir, this, [this] { ImprimirClick(); });
}

void TFRelColeta::FormCreate()
{
    const QString hoje = QDate::currentDate().toString(QStringLiteral("ddMMyyyy"));
    // Today twice plus 2359 makes the default period the whole current day, since LeOpcoes starts
    // the first day at 00:00.
    EdtPeriodo->setValue(hoje + hoje + QStringLiteral("2359"));
    // setChecked emits no clicked signal, so the number that belongs to this button is set by hand
    // on the next line.
    RbLiberada->setChecked(true);
    m_visao = 0;
}

// Backspace in the period empties it whole.
bool TFRelColeta::eventFilter(QObject* objeto, QEvent* evento)
{
    // Returning true consumes the key, so the edit never receives it; other events and objects go
    // to the base class.
    if (objeto == EdtPeriodo && evento->type() == QEvent::KeyPress && EdtPeriodoKeyPress(*static_cast<QKeyEvent*>(evento)))
        return true;
    return DialogForm::eventFilter(objeto, evento);
}

// Returns true only for Backspace, which it handles itself. Any other key is left to the edit, at
// most after moving the cursor; keys without text, such as the arrows, do not move it.
bool TFRelColeta::EdtPeriodoKeyPress(const QKeyEvent& tecla)
{
    if (tecla.key() != Qt::Key_Backspace) {
        // An emptied period is typed from its first day again, wherever the cursor was left.
        if (EdtPeriodo->value().trimmed().isEmpty() && !tecla.text().isEmpty())
            EdtPeriodo->setCursorPosition(0);
        return false;
    }
    EdtPeriodo->setValue(QString());
    EdtPeriodo->setCursorPosition(0);
    return true;
}

// m_visao is sent as the third report parameter and also indexes kCabecalhos. The numbers here
// must match the button ids in montaTela and stay within 0 to 6; a new view needs a header as
// well.
void TFRelColeta::RbLiberadaClick() { m_visao = 0; }
void TFRelColeta::RbPendenteClick() { m_visao = 1; }
void TFRelColeta::RbRealizadaClick() { m_visao = 2; }
void TFRelColeta::RbTransitoClick() { m_visao = 3; }
void TFRelColeta::rbCanceladaClick() { m_visao = 4; }
void TFRelColeta::RbTudoClick() { m_visao = 5; }
void TFRelColeta::RbSemNDClick() { m_visao = 6; }

void TFRelColeta::cbx_notInculuiClick()
{
    // The text is a copy taken at the click: ticking stores the current group and unticking
    // empties it. What the report receives is read from the check box and the edit in LeOpcoes.
    LblGrupoExcluido->setText(cbx_notIncului->isChecked() ? Edt_Empresa->text().trimmed() : QString());
}

// Only the sender is checked, whichever client edit was left.
void TFRelColeta::EdtCgcExit()
{
    // An empty sender is valid and means all senders; the stored name is dropped with it so that
    // the report cannot print an old one.
    const QString cnpj = texto(EdtCgc);
    if (cnpj.isEmpty()) {
        m_nomeRemetente.clear();
        EdtNomeRemetente->clear();
        return;
    }
    QueryPtr cliente = ExecutaSql(QStringLiteral("select retorna, retnome from dbo.stored_fk_cliente(:c)"), {cnpj});
    // The function answers with a flag and a name. No row at all, or the flag "NÃO", both count as
    // an unknown client.
    if (cliente->isEmpty() || cliente->field(0).asString().trimmed() == QString::fromUtf8("NÃO")) {
        MensagemSistema(this, QString::fromUtf8("Cliente não Existe."), MB_ICONWARNING | MB_OK);
        // Emptied before the focus returns, so leaving the edit again takes the early exit above
        // and the user is not held in it.
        EdtCgc->clear();
        m_nomeRemetente.clear();
        EdtNomeRemetente->clear();
        EdtCgc->setFocus();
        return;
    }
    m_nomeRemetente = cliente->field(1).asString().trimmed();
    EdtNomeRemetente->setText(m_nomeRemetente);
}

// Only the destination is checked, whichever place edit was left.
void TFRelColeta::EdtDestinoExit()
{
    const QString sigla = texto(EdtDestino);
    // An empty code is accepted without asking the database, since the test stops at its first
    // half.
    if (sigla.isEmpty() || ChaveExiste(QStringLiteral("STORED_FK_SiglaAerea"), QStringLiteral("@SIGLA"), sigla))
        return;
    MensagemSistema(this, QString::fromUtf8("Sigla Aérea não Existe."), MB_ICONWARNING | MB_OK);
    EdtDestino->clear();
    EdtDestino->setFocus();
}

void TFRelColeta::SB_PesqClienteRemClick()
{
    // The result is written straight to the edit, so leaving the lookup without a choice empties
    // the sender.
    EdtCgc->setText(AbrePesquisa(QStringLiteral("TFPesqComplexaCliente")).trimmed());
    // RetornoPesquisa2 is read only when a client came back; otherwise the name is emptied along
    // with the code.
    m_nomeRemetente = EdtCgc->text().isEmpty() ? QString() : RetornoPesquisa2.trimmed();
    EdtNomeRemetente->setText(m_nomeRemetente);
}

void TFRelColeta::PEsq_DestClick()
{
    // No name is kept for the recipient, because the report is given only its code.
    EdtDestinatario->setText(AbrePesquisa(QStringLiteral("TFPesqComplexaCliente")).trimmed());
}

void TFRelColeta::BitBtn1Click()
{
    EdtPagador->setText(AbrePesquisa(QStringLiteral("TFPesqComplexaCliente")).trimmed());
}

void TFRelColeta::Pesq_OrigemClick()
{
    EdtOrigem->setText(AbrePesquisa(QStringLiteral("TFPesqSimplesSiglaAerea")).trimmed());
}

void TFRelColeta::SB_PesqSiglaAereaClick()
{
    EdtDestino->setText(AbrePesquisa(QStringLiteral("TFPesqSimplesSiglaAerea")).trimmed());
}

void TFRelColeta::SB_PesqGrupoEmpresaClick()
{
    Edt_Empresa->setText(AbrePesquisa(QStringLiteral("TFPesqSimplesGrupoEmpresa")).trimmed());
    // Run by hand because changing the edit does not click the check box, and the copied group
    // would otherwise stay the previous one.
    cbx_notInculuiClick();
}

// Either recusa holds the reason for refusing and the two lists stay empty, or recusa is empty and
// both lists are filled. Callers must test recusa first.
TFRelColeta::Opcoes TFRelColeta::LeOpcoes() const
{
    Opcoes opcoes;
    const QString digitos = EdtPeriodo->value().trimmed();
    if (digitos.isEmpty()) {
        opcoes.recusa = QStringLiteral("Por favor Informe o Período!");
        return opcoes;
    }
    // Digits 0 to 7 are the first day, which always starts at 00:00; 8 to 15 are the last day and
    // 16 to 19 its hour and minute.
    const QString inicio = digitos.mid(0, 2) + '/' + digitos.mid(2, 2) + '/' + digitos.mid(4, 4) + QStringLiteral(" 00:00");
    const QString fim = digitos.mid(8, 2) + '/' + digitos.mid(10, 2) + '/' + digitos.mid(12, 4) + ' ' + digitos.mid(16, 2) +
                        ':' + digitos.mid(18, 2);
    const QString formato = QStringLiteral("dd/MM/yyyy HH:mm");
    // mid past the end gives empty text, so a half-typed period fails here: with only the first
    // day entered, fim is "// :", which is no valid date. Days that do not exist, such as 31
    // February, are refused too.
    const QDateTime de = QDateTime::fromString(inicio, formato), ate = QDateTime::fromString(fim, formato);
    if (!de.isValid() || !ate.isValid()) {
        opcoes.recusa = QString::fromUtf8("Período inválido! Informe as datas inicial e final (dd/mm/aaaa).");
        return opcoes;
    }
    // Equal moments pass; only an end earlier than the start is refused.
    if (de > ate) {
        opcoes.recusa = QStringLiteral("Data final menor do que a data inicial ! Favor conferir...");
        return opcoes;
    }
    const auto marca = [](bool ligado) { return ligado ? QStringLiteral("1") : QStringLiteral("0"); };
    const QString grupo = Edt_Empresa->text().trimmed();
    // The order must follow the parameters in the report definition, and all values travel as
    // text. No group is sent as "0", and "0012" is sent as "12". The fourteenth value is a
    // constant "0" that no control changes. The last flag is inverted: ticking "Não Incluir
    // Coletas Automáticas" sends "0".
    opcoes.parametros = {inicio,
                         fim,
                         QString::number(m_visao),
                         grupo.isEmpty() ? QStringLiteral("0") : QString::number(grupo.toInt()),
                         marca(cbx_notIncului->isChecked()),
                         texto(EdtCgc),
                         marca(cbTodosCnpj->isChecked()),
                         texto(EdtOrigem),
                         texto(EdtEstadoOrigem),
                         texto(EdtDestinatario),
                         texto(EdtDestino),
                         texto(EdtEstadoDestino),
                         marca(cbEmergencia->isChecked()),
                         QStringLiteral("0"),
                         texto(EdtPagador),
                         marca(!cbSemAutomaticas->isChecked())};
    // Each entry is a formula name, an equals sign and its text. View 2, for example, prints
    // "RELATÓRIO DE COLETAS REALIZADAS". left(10) keeps the date and drops the time. The sender is
    // printed by name, from m_nomeRemetente, and the destination by its code.
    opcoes.formulas = {QStringLiteral("cabecalho=") + kCabecalhos[m_visao],
                       QString::fromUtf8("periodo=Período de ") + inicio.left(10) + QString::fromUtf8(" à ") + fim.left(10),
                       texto(EdtCgc).isEmpty() ? QStringLiteral("Remetente=Remetente : Todos")
                                               : QStringLiteral("Remetente=Remetente : ") + m_nomeRemetente,
                       texto(EdtDestino).isEmpty() ? QStringLiteral("Destino=Destino : Todos")
                                                   : QStringLiteral("Destino=Destino : ") + texto(EdtDestino)};
    return opcoes;
}

korv::report::Relatorio TFRelColeta::MontaRelatorio(const Opcoes& opcoes) const
{
    korv::report::Relatorio relatorio(korv::report::CarregaDefinicao(CaminhoPastaSistema(kRelatorioColeta)));
    // Names come from the report file and values from opcoes, paired by index. The loop stops at
    // the shorter list, so surplus parameters on either side are left alone and no index runs out
    // of range.
    const QList<korv::report::Parametro> parametros = relatorio.definicao().parametros;
    for (int i = 0; i < parametros.size() && i < opcoes.parametros.size(); ++i)
        relatorio.defineParametro(parametros.at(i).nome, opcoes.parametros.at(i));
    DefineFormulasCrystal(relatorio, opcoes.formulas);
    return relatorio;
}

void TFRelColeta::ImprimirClick()
{
    // The options are checked before anything is fetched, so a bad period costs no download.
    const Opcoes opcoes = LeOpcoes();
    if (!opcoes.recusa.isEmpty()) {
        MensagemTitulo(this, opcoes.recusa, QStringLiteral("Korvelta"), MB_ICONERROR);
        return;
    }
    // The file has to be in place before MontaRelatorio loads it; if fetching fails, printing
    // stops here with no further message from this method.
    if (!BaixaRelatorio(CaminhoPastaSistema(kRelatorioColeta)))
        return;
    CursorEspera espera;
    try {
        korv::report::Relatorio relatorio = MontaRelatorio(opcoes);
        ExecutaCrystal(relatorio);
    } catch (const korv::report::ErroFormula& erro) {
        MensagemSistema(this, QString::fromUtf8(erro.what()), MB_ICONERROR);
    }
}

void TFRelColeta::SairClick()
{
    close();
}
