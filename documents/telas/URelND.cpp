/*
 * Filter screen for the dispatch note report: montaTela builds the controls, the constructor fills
 * in today's period, and ImprimirClick turns the fields into report parameters and heading
 * formulas before the preview. One function, montaLado, builds both the origin and the destination
 * box, writing to a different set of members for each. Leaving a CNPJ or airport code field checks
 * it in the database; on the destination side this also keeps the client's name for the heading.
 * Option lists, radio ids and parameter order depend on each other by position, so a change in one
 * has to be carried to the others.
 */
#include "documents/telas/URelND.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>

#include "FuncaoGlobal/UAbreForm.h"
#include "FuncaoGlobal/UGlobais.h"
#include "FuncaoGlobal/UMensagem.h"
#include "FuncaoGlobal/UPastaSistema.h"
#include "FuncaoGlobal/URelatorio.h"
#include "FuncaoGlobal/UWeb.h"
#include "forms/UFuncoesTela.h"
#include "platform/report/Relatorio.h"
#include "platform/ui/MaskEdit.h"

namespace {

// The position of a text is its radio id, which goes to the report as the first parameter and also
// picks the heading from kTitulosStatusND. The & marks the shortcut letter.
const QStringList kStatusND{QStringLiteral("&AWB"),       QStringLiteral("&ROL"),        QStringLiteral("&SAC"),
                            QStringLiteral("À Em&barcar"), QStringLiteral("À En&tregar"), QStringLiteral("À &Indenizar"),
                            QStringLiteral("&Realizadas"), QStringLiteral("&Todas")};
// One heading per entry of kStatusND, at the same position: &SAC is at position 2, so choosing it
// prints RELATÓRIO DE REMESSAS PENDENTES.
const QStringList kTitulosStatusND{
    QStringLiteral("RELATÓRIO REMESSAS EM AWB"),         QStringLiteral("RELATÓRIO REMESSAS EM ROMANEIO"),
    QStringLiteral("RELATÓRIO DE REMESSAS PENDENTES"),   QStringLiteral("RELATÓRIO DE REMESSAS À EMBARCAR"),
    QStringLiteral("RELATÓRIO DE REMESSAS À ENTREGAR"),  QStringLiteral("RELATÓRIO DE REMESSAS À INDENIZAR"),
    QStringLiteral("RELATÓRIO DE REMESSAS REALIZADAS"), QStringLiteral("RELATÓRIO DE REMESSAS EMITIDAS")};
// Here too the position is the value sent to the report, from 0 for ND to 6 for Devolução.
const QStringList kTiposND{QStringLiteral("ND"),  QStringLiteral("Minuta"),    QStringLiteral("Complemento"), QStringLiteral("CTR"),
                           QStringLiteral("CTA"), QStringLiteral("Reentrega"), QStringLiteral("Devolução")};
// Used for the period's parameters and for its heading, so the printed period reads the same as
// the one sent; the dates travel as text.
const QString kFormatoPeriodo = QStringLiteral("dd/MM/yyyy HH:mm");

// Builds one radio per text, with the list position as its id and as the suffix of its object name
// (Rg0, Rg1). The grid fills row by row: with 4 columns, item 5 goes to row 1, column 1. The list
// must not be empty, because button 0 is checked at the end; from then on checkedId has a valid
// id.
QButtonGroup* opcoesRelND(QWidget* pai, QGridLayout* grade, const QString& nome, const QStringList& itens, int colunas)
{
    auto* grupo = new QButtonGroup(pai);
    grupo->setObjectName(nome);
    for (int i = 0; i < itens.size(); ++i) {
        auto* opcao = new QRadioButton(itens[i], pai);
        opcao->setObjectName(nome + QString::number(i));
        grupo->addButton(opcao, i);
        grade->addWidget(opcao, i / colunas, i % colunas);
    }
    grupo->button(0)->setChecked(true);
    return grupo;
}

// A lookup button that the focus passes by.
QToolButton* botaoRelND(QWidget* pai, const QString& nome)
{
    // The cast is not checked at run time, so CriaBotaoPesquisa has to return a QToolButton here.
    auto* botao = static_cast<QToolButton*>(CriaBotaoPesquisa(pai, nome, QString()));
    botao->setFocusPolicy(Qt::NoFocus);
    return botao;
}

QLineEdit* caixaRelND(QWidget* pai, const QString& nome, int tamanho)
{
    auto* edit = new QLineEdit(pai);
    edit->setObjectName(nome);
    edit->setMaxLength(tamanho);
    MaiusculasAoDigitar(edit);
    return edit;
}

// The two texts are read as Latin-1, which suits the plain S and N passed by PreparaRelatorio.
QString marca(const QCheckBox* caixa, const char* sim, const char* nao)
{
    return QLatin1String(caixa->isChecked() ? sim : nao);
}

}  // namespace

TFRelND::TFRelND(QWidget* parent) : korv::ui::Form(parent)
{
    setObjectName(QStringLiteral("FRelND"));
    setWindowTitle(QStringLiteral("Opções de Relatórios - Notas de Despacho"));
    montaTela();
    // Today from 00:00 until now.
    const QDateTime agora = QDateTime::currentDateTime();
    // The value is written without separators: two dates of 8 digits and a time of 4, 20 in all,
    // which is the length PreparaRelatorio asks for. A time of 14:30 is added as 1430.
    EdtPeriodo->setValue(agora.toString(QStringLiteral("ddMMyyyy")) + agora.toString(QStringLiteral("ddMMyyyy")) +
                         agora.toString(QStringLiteral("HHmm")));
}

void TFRelND::montaTela()
{
    auto* g = new QGridLayout(this);
    auto* status = new QGroupBox(QStringLiteral("Tipo de Status"), this);
    auto* gs = new QGridLayout(status);
    Rg = opcoesRelND(status, gs, QStringLiteral("Rg"), kStatusND, 4);
    // opcoesRelND leaves the first option checked; this moves the choice to the last one, Todas,
    // so an untouched screen takes in the notes of all statuses.
    Rg->button(kStatusND.size() - 1)->setChecked(true);
    g->addWidget(status, 0, 0, 1, 2);

    // PreparaRelatorio cuts the value by position, so the order of the mask's parts matters:
    // digits 0 to 7 are the first date, 8 to 15 the second and 16 to 19 the time.
    EdtPeriodo = new korv::ui::MaskEdit(QStringLiteral("!99/99/0000 à 99/99/0000 99:99;0;_"), this);
    EdtPeriodo->setObjectName(QStringLiteral("EdtPeriodo"));
    EdtPeriodo->installEventFilter(this);
    EdtGrp = caixaRelND(this, QStringLiteral("EdtGrp"), 4);
    SB_PesqGrp = botaoRelND(this, QStringLiteral("SB_PesqGrp"));
    auto* linha = new QHBoxLayout;
    linha->addWidget(new QLabel(QStringLiteral("Período"), this));
    linha->addWidget(EdtPeriodo, 1);
    linha->addWidget(new QLabel(QStringLiteral("Grp."), this));
    linha->addWidget(EdtGrp);
    linha->addWidget(SB_PesqGrp);
    g->addLayout(linha, 1, 0, 1, 2);
    g->addWidget(montaLado(QStringLiteral("Origem"), true), 2, 0);
    g->addWidget(montaLado(QStringLiteral("Destino"), false), 2, 1);

    auto* tipo = new QGroupBox(QStringLiteral("Tipo de Nota de Despacho"), this);
    auto* gt = new QGridLayout(tipo);
    rgTipoND = opcoesRelND(tipo, gt, QStringLiteral("rgTipoND"), kTiposND, 4);
    g->addWidget(tipo, 3, 0, 1, 2);
    ckb_preEmissao = new QCheckBox(QStringLiteral("Somente Pré-Emissão."), this);
    ckb_preEmissao->setObjectName(QStringLiteral("ckb_preEmissao"));
    CBPrazoEntrega = new QCheckBox(QStringLiteral("Filtrar por Prazo de Entrega"), this);
    CBPrazoEntrega->setObjectName(QStringLiteral("CBPrazoEntrega"));
    CBOcorPendente = new QCheckBox(QStringLiteral("Não mostrar Ocorrências Pendentes"), this);
    CBOcorPendente->setObjectName(QStringLiteral("CBOcorPendente"));
    ck_Nd_Sem_Confrete_SAO = new QCheckBox(QStringLiteral("Não mostrar ND’s s/ confrete. Destino SAO"), this);
    ck_Nd_Sem_Confrete_SAO->setObjectName(QStringLiteral("ck_Nd_Sem_Confrete_SAO"));
    g->addWidget(ckb_preEmissao, 4, 0);
    g->addWidget(CBPrazoEntrega, 4, 1);
    g->addWidget(CBOcorPendente, 5, 0);
    g->addWidget(ck_Nd_Sem_Confrete_SAO, 5, 1);
    g->addLayout(BarraImprimirSair(this, Imprimir, Sair), 6, 0, 1, 2);

    AoClicar(Imprimir, this, [this] { ImprimirClick(); });
    AoClicar(SB_PesqGrp, this, [this] {
        // The condition is set for this one search and emptied right after it, so that later
        // searches do not inherit it.
        CondicaoPesquisa = QStringLiteral("PERMITE_EMISSAO=1");
        const QString grupo = AbrePesquisa(QStringLiteral("TFPesqSimplesGrupoEmpresa")).trimmed();
        CondicaoPesquisa.clear();
        if (!grupo.isEmpty())
            EdtGrp->setText(grupo);
    });
}

QGroupBox* TFRelND::montaLado(const QString& titulo, bool origem)
{
    auto* box = new QGroupBox(titulo, this);
    auto* g = new QGridLayout(box);
    // These are references to the member pointers, so the assignments below fill the members of
    // the side being built. Plain copies would leave the members unset.
    QLineEdit*& cnpj = origem ? EdtExpedidor : EdtCgc;
    QLineEdit*& sigla = origem ? Edtorigem : EdtDestino;
    QLineEdit*& cidade = origem ? EdtCidRem : EdtCidDest;
    QToolButton*& pesqCnpj = origem ? SB_PesqExpedidor : SB_PesqCgc;
    QToolButton*& pesqSigla = origem ? SB_PesqOrigem : SB_PesqDestino;
    QToolButton*& pesqCidade = origem ? SB_PesqCidRem : SB_PesqCidDest;
    QCheckBox*& todos = origem ? ckRem : ckDest;
    // The limits are in characters: 14 hold a CNPJ without punctuation, and so also the 11 of a
    // CPF; the 3 below hold an airport code.
    cnpj = caixaRelND(box, origem ? QStringLiteral("EdtExpedidor") : QStringLiteral("EdtCgc"), 14);
    sigla = caixaRelND(box, origem ? QStringLiteral("Edtorigem") : QStringLiteral("EdtDestino"), 3);
    cidade = caixaRelND(box, origem ? QStringLiteral("EdtCidRem") : QStringLiteral("EdtCidDest"), 50);
    pesqCnpj = botaoRelND(box, origem ? QStringLiteral("SB_PesqExpedidor") : QStringLiteral("SB_PesqCgc"));
    pesqSigla = botaoRelND(box, origem ? QStringLiteral("SB_PesqOrigem") : QStringLiteral("SB_PesqDestino"));
    pesqCidade = botaoRelND(box, origem ? QStringLiteral("SB_PesqCidRem") : QStringLiteral("SB_PesqCidDest"));
    todos = new QCheckBox(QStringLiteral("Incluir todos os CNPJ's"), box);
    todos->setObjectName(origem ? QStringLiteral("ckRem") : QStringLiteral("ckDest"));
    g->addWidget(new QLabel(QStringLiteral("CNPJ / CPF"), box), 0, 0);
    g->addWidget(cnpj, 0, 1);
    g->addWidget(pesqCnpj, 0, 2);
    g->addWidget(new QLabel(QStringLiteral("Sigla Aérea"), box), 1, 0);
    g->addWidget(sigla, 1, 1);
    g->addWidget(pesqSigla, 1, 2);
    g->addWidget(new QLabel(QStringLiteral("Cidade"), box), 2, 0);
    g->addWidget(cidade, 2, 1);
    g->addWidget(pesqCidade, 2, 2);
    g->addWidget(todos, 3, 0, 1, 3);

    // The handlers run long after this function returns, so they capture the widget pointers
    // themselves; each handler stays tied to the box of its own side.
    QLineEdit* cnpjEdit = cnpj;
    QLineEdit* siglaEdit = sigla;
    QLineEdit* cidadeEdit = cidade;
    AoSair(cnpjEdit, this, [this, cnpjEdit] { EdtClienteExit(cnpjEdit); });
    AoSair(siglaEdit, this, [this, siglaEdit] { EdtSiglaExit(siglaEdit); });
    AoClicar(pesqCnpj, this, [this, cnpjEdit] {
        const QString codigo = AbrePesquisa(QStringLiteral("TFPesqComplexaCliente")).trimmed();
        if (!codigo.isEmpty()) {
            cnpjEdit->setText(codigo);
            // Called directly, so that the chosen code is checked at once and, on the destination
            // side, the recipient's name is loaded.
            EdtClienteExit(cnpjEdit);
        }
    });
    AoClicar(pesqSigla, this, [siglaEdit] {
        const QString codigo = AbrePesquisa(QStringLiteral("TFPesqSimplesSiglaAerea")).trimmed();
        if (!codigo.isEmpty())
            siglaEdit->setText(codigo);
    });
    AoClicar(pesqCidade, this, [this, cidadeEdit] { pesquisaCidade(cidadeEdit); });
    return box;
}

void TFRelND::showEvent(QShowEvent* event)
{
    korv::ui::Form::showEvent(event);
    CarregaImagensFormulario(this);
}

bool TFRelND::eventFilter(QObject* objeto, QEvent* evento)
{
    // Backspace clears the whole period.
    if (objeto == EdtPeriodo && evento->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(evento)->key() == Qt::Key_Backspace) {
        EdtPeriodo->setValue(QString());
        // The key stops here. Passed on, it would also reach the edit's own handling of Backspace
        // after the value had been emptied.
        return true;
    }
    return korv::ui::Form::eventFilter(objeto, evento);
}

// The field keeps the city's name, which the search leaves in RetornoPesquisa2; the returned code
// tells just whether something was chosen. Unlike the other searches of this screen, one closed
// without a choice empties the field.
void TFRelND::pesquisaCidade(QLineEdit* cidade)
{
    const QString codigo = AbrePesquisa(QStringLiteral("TFPesqSimplesCidade")).trimmed();
    cidade->setText(codigo.isEmpty() ? QString() : RetornoPesquisa2.trimmed());
}

void TFRelND::EdtClienteExit(QLineEdit* edit)
{
    const QString cnpj = edit->text().trimmed();
    // The stored name is dropped before the checks, so an emptied or refused code cannot leave the
    // previous recipient's name in the heading. Only the destination side keeps a name, because
    // the heading has no place for the sender's.
    if (edit == EdtCgc)
        m_nomeDestinatario.clear();
    if (cnpj.isEmpty())
        return;
    if (!ChaveExiste(QStringLiteral("STORED_FK_CLIENTE"), QStringLiteral("@CODIGO_CNPJ_CPF"), cnpj)) {
        MensagemSistema(this, QStringLiteral("Cliente não Existe."), MB_ICONWARNING);
        edit->clear();
        edit->setFocus();
        return;
    }
    if (edit == EdtCgc)
        m_nomeDestinatario = ConsultaValor(QStringLiteral("select nome from dbo.cliente where codigo_cnpj_cpf = :c"), {cnpj})
                                 .toString()
                                 .trimmed();
}

void TFRelND::EdtSiglaExit(QLineEdit* edit)
{
    const QString sigla = edit->text().trimmed();
    if (sigla.isEmpty() || ChaveExiste(QStringLiteral("STORED_FK_SIGLAAEREA"), QStringLiteral("@SIGLA"), sigla))
        return;
    MensagemSistema(this, QStringLiteral("Sigla Aérea não Existe."), MB_ICONWARNING);
    edit->clear();
    edit->setFocus();
}

// The checks run before anything is defined on the report: group, period filled in, valid dates,
// dates in order. The first one to fail shows its message and returns false, so relatorio is still
// untouched at that point.
bool TFRelND::PreparaRelatorio(korv::report::Relatorio& relatorio)
{
    const QString grupo = EdtGrp->text().trimmed();
    bool grupoInteiro = true;
    // An empty group becomes 0 and passes, as toInt is not called and grupoInteiro stays true. A
    // text such as 12A turns the flag false and is refused.
    const int codigoGrupo = grupo.isEmpty() ? 0 : grupo.toInt(&grupoInteiro);
    if (!grupoInteiro) {
        MensagemSistema(this, QStringLiteral("Por favor Informe o Código do Grupo Empresa!"), MB_ICONERROR);
        EdtGrp->setFocus();
        EdtGrp->selectAll();
        return false;
    }
    // The period: first date, second date and a time.
    const QString digitos = EdtPeriodo->value();
    // Two dates and a time take 8 + 8 + 4 = 20 digits; a shorter value could not be cut at the
    // fixed positions below.
    if (EdtPeriodo->isBlank() || digitos.size() < 20) {
        MensagemSistema(this, QStringLiteral("Por favor Informe o Período!"), MB_ICONERROR);
        return false;
    }
    // The period starts at midnight of the first date and ends at the minute typed. A day that
    // does not exist, such as 31 of February, gives an invalid date and is refused just below.
    const QDateTime inicio(QDate::fromString(digitos.left(8), QStringLiteral("ddMMyyyy")), QTime(0, 0));
    const QDateTime fim(QDate::fromString(digitos.mid(8, 8), QStringLiteral("ddMMyyyy")),
                        QTime::fromString(digitos.mid(16, 4), QStringLiteral("HHmm")));
    if (!inicio.isValid() || !fim.isValid()) {
        MensagemSistema(this, QStringLiteral("Por favor Informe o Período!"), MB_ICONERROR);
        return false;
    }
    // Equal moments pass, so a period may start and end on the same day.
    if (inicio > fim) {
        MensagemSistema(this, QStringLiteral("Data final menor do que a data inicial ! Favor conferir..."), MB_ICONERROR);
        return false;
    }
    // The values go without names, so their order is what ties them to the report's parameters.
    // Each entry holds its position, the empty text included; adding or removing one shifts those
    // after it.
    const QVariantList valores{
        Rg->checkedId(),
        inicio.toString(kFormatoPeriodo),
        fim.toString(kFormatoPeriodo),
        codigoGrupo,
        EdtExpedidor->text().trimmed(),
        Edtorigem->text().trimmed(),
        EdtCidRem->text().trimmed(),
        marca(ckRem, "S", "N"),
        EdtCgc->text().trimmed(),
        EdtDestino->text().trimmed(),
        EdtCidDest->text().trimmed(),
        marca(ckDest, "S", "N"),
        rgTipoND->checkedId(),
        marca(ckb_preEmissao, "S", "N"),
        QString(),
        CBPrazoEntrega->isChecked() ? 1 : 0,
        CBOcorPendente->isChecked() ? 1 : 0,
        ck_Nd_Sem_Confrete_SAO->isChecked() ? 1 : 0,
    };
    DefineParametrosCrystal(relatorio, valores);
    DefineFormulasCrystal(relatorio,
                          {QStringLiteral("CABECALHO=") + kTitulosStatusND.value(Rg->checkedId()),
                           QStringLiteral("Periodo=") + inicio.toString(kFormatoPeriodo) + QStringLiteral(" a ") +
                               fim.toString(kFormatoPeriodo),
                           QStringLiteral("Remetente=Destinatario : ") +
                               (EdtCgc->text().trimmed().isEmpty() ? QStringLiteral("Todos") : m_nomeDestinatario),
                           QStringLiteral("Destino=Destino : ") + (EdtDestino->text().trimmed().isEmpty()
                                                                       ? QStringLiteral("Todos")
                                                                       : EdtDestino->text().trimmed())});
    return true;
}

void TFRelND::ImprimirClick()
{
    const QString caminho = CaminhoPastaSistema(QStringLiteral("NovoND.rpt"));
    // The checks come before the report is fetched: a refused period fetches nothing.
    korv::report::Relatorio relatorio(korv::report::CarregaDefinicao(QStringLiteral("NovoND")));
    // The || stops at a refused check, so BaixaRelatorio is not reached. When the fetch itself
    // fails, the click ends here with no message from this method.
    if (!PreparaRelatorio(relatorio) || !BaixaRelatorio(caminho))
        return;
    ExecutaCrystal(relatorio);
}
