/*
 * Links one pick-up to dispatch-note numbers, either several new ones in one go or one stored link
 * rewritten. Leaving Edit2 checks the pick-up and offers its first stored link; SpeedButton3
 * gathers numbers in ListBox1; btnConfirmaClick then hands the whole list, or the single edited
 * link, to the storage functions, which answer with a refusal text or an empty string. m_modo
 * picks between the two paths and m_antigo keeps the link as it stood, so BtnAterarClick has to
 * run before a change is confirmed. The edits are not bound to a dataset: values travel through
 * numero() and vinculoDaTela().
 */
#include "documents/telas/UCadColetaXNotaDespacho.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "FuncaoGlobal/UDMDatabase.h"
#include "FuncaoGlobal/UGlobais.h"
#include "FuncaoGlobal/UMensagem.h"
#include "forms/UFuncoesTela.h"
#include "platform/db/Connection.h"

namespace {

const QString kInforme = QStringLiteral("Informe");
const QString kAtencao = QStringLiteral("ATENÇÃO");

// Dereferences the application's shared connection at each call, so the data module and its
// ADODatabase must exist before a handler runs.
korv::db::Connection& conexao()
{
    return *FDMDataBase->ADODatabase;
}

// With numerico the validator limits typing to 0..999999999, nine digits, which fits a 32-bit int,
// so numero() does not overflow on typed text. The validator is a child of the edit and is
// destroyed with it.
QLineEdit* criaEdit(QWidget* pai, const QString& nome, bool numerico)
{
    auto* edit = new QLineEdit(pai);
    edit->setObjectName(nome);
    if (numerico)
        edit->setValidator(new QIntValidator(0, 999999999, edit));
    return edit;
}

QToolButton* criaBotao(QWidget* pai, const QString& nome, const QString& texto)
{
    auto* botao = new QToolButton(pai);
    botao->setObjectName(nome);
    botao->setText(texto);
    return botao;
}

// Empty or non-numeric text gives 0 instead of an error: " 42 " gives 42 and "" gives 0. Zero
// therefore cannot tell a missing number from a typed one; preenchido() is what makes that
// difference.
int numero(const QLineEdit* edit)
{
    return edit->text().trimmed().toInt();
}

bool preenchido(const QLineEdit* edit)
{
    return !edit->text().trimmed().isEmpty();
}

}  // namespace

// montaTela() comes first because the wiring below needs the widgets to exist. BtnAterar starts
// disabled and is enabled once Edit2Exit or Edit4Exit has found a stored link that can be changed.
TFCadColetaXNotaDespacho::TFCadColetaXNotaDespacho(QWidget* parent) : korv::ui::Form(parent)
{
    setObjectName(QStringLiteral("FCadColetaXNotaDespacho"));
    setWindowTitle(QStringLiteral("Cadastro de Coleta X Nota_Despacho"));
    montaTela();
    BtnAterar->setEnabled(false);

    AoClicar(SB_PesqCidade, this, [this] { SB_PesqCidadeClick(); });
    AoClicar(SpeedButton2, this, [this] { SpeedButton2Click(); });
    AoClicar(SpeedButton5, this, [this] { SpeedButton5Click(); });
    AoClicar(SpeedButton3, this, [this] { SpeedButton3Click(); });
    AoClicar(SpeedButton4, this, [this] { SpeedButton4Click(); });
    AoSair(Edit2, this, [this] { Edit2Exit(); });
    AoSair(Edit4, this, [this] { Edit4Exit(); });
    AoClicar(btnConfirma, this, [this] { btnConfirmaClick(); });
    AoClicar(BtnCancela, this, [this] { BtnCancelaClick(); });
    AoClicar(BtnAterar, this, [this] { BtnAterarClick(); });
}

void TFCadColetaXNotaDespacho::montaTela()
{
    auto* layout = new QVBoxLayout(this);

    auto* coleta = new QGroupBox(QStringLiteral("Coleta"), this);
    auto* gc = new QGridLayout(coleta);
    Edit1 = criaEdit(coleta, QStringLiteral("Edit1"), true);
    Edit2 = criaEdit(coleta, QStringLiteral("Edit2"), true);
    DbEdt_Realizada = criaEdit(coleta, QStringLiteral("DbEdt_Realizada"), false);
    DbEdt_Realizada->setReadOnly(true);
    SB_PesqCidade = criaBotao(coleta, QStringLiteral("SB_PesqCidade"), QStringLiteral("..."));
    SpeedButton5 = criaBotao(coleta, QStringLiteral("SpeedButton5"), QStringLiteral("..."));
    gc->addWidget(new QLabel(QStringLiteral("Grupo"), coleta), 0, 0);
    gc->addWidget(new QLabel(QStringLiteral("Numero Coleta"), coleta), 0, 2);
    gc->addWidget(new QLabel(QStringLiteral("Data Hora Realizada"), coleta), 0, 4);
    gc->addWidget(Edit1, 1, 0);
    gc->addWidget(SB_PesqCidade, 1, 1);
    gc->addWidget(Edit2, 1, 2);
    gc->addWidget(SpeedButton5, 1, 3);
    gc->addWidget(DbEdt_Realizada, 1, 4);
    layout->addWidget(coleta);

    auto* nota = new QGroupBox(QStringLiteral("Nota Despacho"), this);
    auto* gn = new QGridLayout(nota);
    Edit3 = criaEdit(nota, QStringLiteral("Edit3"), true);
    Edit4 = criaEdit(nota, QStringLiteral("Edit4"), true);
    SpeedButton2 = criaBotao(nota, QStringLiteral("SpeedButton2"), QStringLiteral("..."));
    SpeedButton3 = criaBotao(nota, QStringLiteral("SpeedButton3"), QStringLiteral("+"));
    SpeedButton4 = criaBotao(nota, QStringLiteral("SpeedButton4"), QStringLiteral("-"));
    SpeedButton3->setToolTip(QStringLiteral("Incluir a ND na lista"));
    SpeedButton4->setToolTip(QStringLiteral("Retirar da lista as NDs selecionadas"));
    ListBox1 = new QListWidget(nota);
    ListBox1->setObjectName(QStringLiteral("ListBox1"));
    ListBox1->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // The numbers run in five columns.
    ListBox1->setFlow(QListView::LeftToRight);
    ListBox1->setWrapping(true);
    ListBox1->setResizeMode(QListView::Adjust);
    ListBox1->setGridSize(QSize(90, 20));
    // Room for five 90-pixel cells plus 24 spare pixels, 474 in all; with a narrower list the
    // wrapping would break the numbers into fewer columns.
    ListBox1->setMinimumWidth(5 * 90 + 24);
    gn->addWidget(new QLabel(QStringLiteral("Grupo"), nota), 0, 0);
    gn->addWidget(new QLabel(QStringLiteral("Numero ND"), nota), 0, 2);
    gn->addWidget(Edit3, 1, 0);
    gn->addWidget(SpeedButton2, 1, 1);
    gn->addWidget(Edit4, 1, 2);
    gn->addWidget(SpeedButton3, 1, 3);
    gn->addWidget(SpeedButton4, 1, 4);
    gn->addWidget(ListBox1, 2, 0, 1, 5);
    layout->addWidget(nota, 1);

    auto* destino = new QGroupBox(QStringLiteral("Observação de Destino"), this);
    auto* gd = new QHBoxLayout(destino);
    Edit5 = criaEdit(destino, QStringLiteral("Edit5"), false);
    Edit5->setMaxLength(80);
    gd->addWidget(new QLabel(QStringLiteral("Observação :"), destino));
    gd->addWidget(Edit5, 1);
    layout->addWidget(destino);

    auto* barra = new QHBoxLayout;
    btnConfirma = new QPushButton(QStringLiteral("OK"), this);
    btnConfirma->setObjectName(QStringLiteral("btnConfirma"));
    BtnCancela = new QPushButton(QStringLiteral("Cancelar"), this);
    BtnCancela->setObjectName(QStringLiteral("BtnCancela"));
    BtnAterar = new QPushButton(QStringLiteral("Alterar"), this);
    BtnAterar->setObjectName(QStringLiteral("BtnAterar"));
    barra->addStretch();
    barra->addWidget(btnConfirma);
    barra->addWidget(BtnCancela);
    barra->addWidget(BtnAterar);
    layout->addLayout(barra);
}

void TFCadColetaXNotaDespacho::SB_PesqCidadeClick()
{
    // An empty return from the lookup leaves the group already in the edit untouched.
    if (const QString grupo = AbrePesquisa(QStringLiteral("TFPesqSimplesGrupoEmpresa")).trimmed(); !grupo.isEmpty())
        Edit1->setText(grupo);
}

void TFCadColetaXNotaDespacho::SpeedButton2Click()
{
    if (const QString grupo = AbrePesquisa(QStringLiteral("TFPesqSimplesGrupoEmpresa")).trimmed(); !grupo.isEmpty())
        Edit3->setText(grupo);
}

void TFCadColetaXNotaDespacho::SpeedButton5Click()
{
    // The returned text only tells whether a row was picked; the pick-up number itself is read
    // from RetornoPesquisa2. The realization date is loaded when the group is filled in too, since
    // a pick-up is identified by group and number together.
    if (AbrePesquisa(QStringLiteral("TFPesqComplexaColeta")).trimmed().isEmpty())
        return;
    Edit2->setText(RetornoPesquisa2.trimmed());
    if (preenchido(Edit1) && preenchido(Edit2))
        carregaColeta();
}

void TFCadColetaXNotaDespacho::carregaColeta()
{
    // The result may be absent or hold an invalid date; both show as an empty edit, so the date of
    // a pick-up looked at before does not stay on the screen.
    const auto realizada = RealizacaoColeta(conexao(), numero(Edit1), numero(Edit2));
    DbEdt_Realizada->setText(realizada && realizada->isValid() ? realizada->toString(QStringLiteral("dd/MM/yyyy HH:mm"))
                                                               : QString());
}

void TFCadColetaXNotaDespacho::Edit2Exit()
{
    if (!preenchido(Edit2))
        return;
    // This first check goes by number alone, in whatever group, so it can run before the group is
    // typed. The steps after it need the group and are skipped without it.
    if (!ColetaExisteEmAlgumGrupo(conexao(), numero(Edit2))) {
        MensagemTitulo(this, QStringLiteral("Número de Coleta inexistente, informe um número de coleta válido ! "), kInforme,
                       MB_ICONINFORMATION);
        return;
    }
    if (!preenchido(Edit1))
        return;
    carregaColeta();
    // A pick-up may have several links; the first one found is offered for change. Answering
    // anything but Yes keeps what was typed and leaves the screen adding links.
    const auto vinculo = PrimeiroVinculoColeta(conexao(), numero(Edit1), numero(Edit2));
    if (!vinculo)
        return;
    if (MensagemTitulo(this,
                       QStringLiteral("Número de Coleta ") + Edit2->text().trimmed() +
                           QStringLiteral(" já inserida no Cadastro Coleta X Nd.Deseja Continuar  ! "),
                       kAtencao, MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    // The stored link is shown locked. BtnAterarClick unlocks it and takes its snapshot from these
    // edits, so they must hold the stored values until then.
    Edit3->setText(QString::number(vinculo->grupoND));
    Edit4->setText(QString::number(vinculo->nd));
    Edit5->setText(vinculo->observacao);
    BtnAterar->setEnabled(true);
    travaCampos(true);
}

void TFCadColetaXNotaDespacho::SpeedButton3Click()
{
    if (!preenchido(Edit4))
        return;
    // A number already registered as a note, in whatever group, is kept out of the list: its
    // pick-up is set in the note's own entry.
    if (NDCadastradaEmAlgumGrupo(conexao(), numero(Edit4))) {
        MensagemTitulo(this, QStringLiteral("ND já cadastrada.Para informar a coleta utilize o cadastro de nota de despacho ! "),
                       kInforme, MB_ICONINFORMATION);
        return;
    }
    // The number is rebuilt from its integer value, so "00123" enters the list as 123. Passing
    // ListBox1 as parent inserts the item at the end; it is then made the one selected item, so
    // SpeedButton4 would take back the number just added.
    auto* item = new QListWidgetItem(QString::number(numero(Edit4)), ListBox1);
    ListBox1->clearSelection();
    item->setSelected(true);
    ListBox1->setCurrentItem(item);
}

void TFCadColetaXNotaDespacho::SpeedButton4Click()
{
    // Deleting a QListWidgetItem also takes it out of its list. selectedItems() returns a separate
    // QList, so the loop does not walk a container that shrinks under it.
    qDeleteAll(ListBox1->selectedItems());
}

void TFCadColetaXNotaDespacho::Edit4Exit()
{
    // A link is the pair of group and pick-up with the pair of group and ND, so the lookup waits
    // until the four edits are filled.
    if (!preenchido(Edit1) || !preenchido(Edit2) || !preenchido(Edit3) || !preenchido(Edit4))
        return;
    if (!VinculoColetaNDExiste(conexao(), vinculoDaTela()))
        return;
    MensagemTitulo(this,
                   QStringLiteral("Número de Coleta ") + Edit2->text().trimmed() + QStringLiteral(" e ND ") +
                       Edit4->text().trimmed() + QStringLiteral(" já inserida no Cadastro Coleta X Nd  ! "),
                   kInforme, MB_ICONINFORMATION);
    // The link exists, so it can be changed but its remark is not to be typed over yet;
    // BtnAterarClick makes Edit5 writable again through travaCampos(false).
    BtnAterar->setEnabled(true);
    Edit5->setReadOnly(true);
}

void TFCadColetaXNotaDespacho::btnConfirmaClick()
{
    if (m_modo == u'A')
        confirmaAlteracao();
    else
        confirmaInclusao();
}

void TFCadColetaXNotaDespacho::confirmaInclusao()
{
    if (!preenchido(Edit1) || !preenchido(Edit2) || !preenchido(Edit3)) {
        MensagemTitulo(this, QStringLiteral("Preencha o grupo empresa ! "), kInforme, MB_ICONINFORMATION);
        return;
    }
    // The numbers to store come from ListBox1, not from Edit4: a number typed but not added with
    // "+" is not included.
    if (ListBox1->count() == 0) {
        MensagemTitulo(this, QStringLiteral("Inclua na lista ao menos um número de ND ! "), kInforme, MB_ICONINFORMATION);
        return;
    }
    if (MensagemTitulo(this, QStringLiteral("Tem certeza da inclusão destes dados?"), kAtencao,
                       MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    QList<int> nds;
    for (int i = 0; i < ListBox1->count(); ++i)
        nds.append(ListBox1->item(i)->text().toInt());
    // The list goes over in a single call with one remark for its numbers. A non-empty answer is
    // the reason for refusal; the screen is then left as it is, so the clerk can correct it and
    // confirm again.
    const QString recusa = GravaVinculosColetaND(conexao(), numero(Edit1), numero(Edit2), numero(Edit3), nds,
                                                 UsuarioLogadoCurto, Edit5->text().trimmed());
    if (!recusa.isEmpty()) {
        MensagemTitulo(this, recusa, kInforme, MB_ICONINFORMATION);
        return;
    }
    MensagemTitulo(this, QStringLiteral("Inclusão Efetuada com Sucesso ! "), kInforme, MB_ICONINFORMATION);
    BtnCancelaClick();
}

void TFCadColetaXNotaDespacho::confirmaAlteracao()
{
    if (!preenchido(Edit1) || !preenchido(Edit2) || !preenchido(Edit3) || !preenchido(Edit4)) {
        MensagemTitulo(this, QStringLiteral("Preencha o grupo empresa ! "), kInforme, MB_ICONINFORMATION);
        return;
    }
    // m_antigo says which stored link to change and vinculoDaTela() what it becomes. Both are
    // needed because the group and the numbers may be edited too, and the new values alone would
    // not find the old link.
    const QString recusa = AlteraVinculoColetaND(conexao(), m_antigo, vinculoDaTela(), UsuarioLogadoCurto);
    if (!recusa.isEmpty()) {
        MensagemTitulo(this, recusa, kInforme, MB_ICONINFORMATION);
        return;
    }
    MensagemTitulo(this, QStringLiteral("Ateração efetuada com sucesso! "), kInforme, MB_ICONINFORMATION);
    BtnCancelaClick();
    // With the screen emptied there is no link left to change, so the button is disabled and the
    // next OK adds links again.
    BtnAterar->setEnabled(false);
    m_modo = u'I';
}

void TFCadColetaXNotaDespacho::BtnCancelaClick()
{
    for (QLineEdit* edit : {Edit1, Edit2, Edit3, Edit4, Edit5, DbEdt_Realizada})
        edit->clear();
    ListBox1->clear();
}

void TFCadColetaXNotaDespacho::BtnAterarClick()
{
    // The snapshot is taken before the clerk can type in the unlocked edits; taken later, it would
    // hold the new values and no longer name the stored link.
    m_modo = u'A';
    travaCampos(false);
    m_antigo = vinculoDaTela();
}

void TFCadColetaXNotaDespacho::travaCampos(bool travados)
{
    for (QLineEdit* edit : {Edit1, Edit2, Edit3, Edit4, Edit5})
        edit->setReadOnly(travados);
}

VinculoColetaND TFCadColetaXNotaDespacho::vinculoDaTela() const
{
    // The values follow the member order of VinculoColetaND: group and number of the pick-up,
    // group and number of the ND, remark. Empty numeric edits become 0.
    return {numero(Edit1), numero(Edit2), numero(Edit3), numero(Edit4), Edit5->text().trimmed()};
}
