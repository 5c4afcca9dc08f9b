/*
 * Edits the ND complements of one commission entry in a modal dialog. AbreComplementos fixes the
 * agent and sequence that the other methods rely on; additions and deletions go straight to the
 * database through one stored procedure and the list is then read again. There is no pending state
 * to save or cancel, so OK and Escape differ in the dialog result alone. Both first ask the
 * database whether the breakdown is complete. The two free functions at the end are the way in for
 * the entry screen.
 */
#include "payables/tela/UCadMovimentoComissaoLancamentoComplemento.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "FuncaoGlobal/UMensagem.h"
#include "forms/UFuncoesTela.h"
#include "platform/db/Currency.h"
#include "platform/db/StoredProc.h"
#include "platform/ui/DialogHost.h"

using korv::db::Currency;

namespace {

QLineEdit* campo(QWidget* pai, const QString& nome)
{
    auto* e = new QLineEdit(pai);
    e->setObjectName(nome);
    return e;
}

// Parses a whole number after trimming: " 12 " gives 12, while an empty box, "12a", "1.234" or a
// number too large for an int gives nullopt. Zero and negative numbers pass, so the range is not
// checked here.
std::optional<int> inteiro(const QLineEdit* edit)
{
    bool ok = false;
    const int valor = edit->text().trimmed().toInt(&ok);
    return ok ? std::optional<int>(valor) : std::nullopt;
}

}  // namespace

TFCadMovimentoComissaoLancamentoComplemento::TFCadMovimentoComissaoLancamentoComplemento(korv::db::Connection* comissao,
                                                                                         QWidget* owner)
    : korv::ui::DialogForm(owner), m_comissao(comissao)
{
    setObjectName(QStringLiteral("FCadMovimentoComissaoLancamentoComplemento"));
    setWindowTitle(QStringLiteral("Lançamento de Complementos de NDs"));
    // The query gives the reference twice: comissao_ref is the stored code, needed to delete a
    // row, and referencia is the text for the grid. A code other than C or A is shown as
    // "Entrega".
    Qry_Complementos = new korv::db::Dataset(
        m_comissao,
        QStringLiteral("select c.cod_grupoempresa, c.numero_nd, c.comissao_ref, "
                       "       case c.comissao_ref when 'C' then 'Coleta' when 'A' then 'Ambos' else 'Entrega' end as referencia, "
                       "       c.vl_complemento "
                       "  from comissao_agentes.movimentocomissao_lancamento_complemento c "
                       " where c.sigla_agente = :agente and c.seq_lancamento = :sequencia "
                       " order by c.cod_grupoempresa, c.numero_nd, c.comissao_ref"),
        this);
    // Comes after the dataset is created, because the grid built inside is bound to
    // Qry_Complementos.
    montaTela();
}

void TFCadMovimentoComissaoLancamentoComplemento::montaTela()
{
    auto* layout = new QVBoxLayout(this);
    auto* entrada = new QGroupBox(this);
    auto* grade = new QGridLayout(entrada);
    EdtGrupo = campo(entrada, QStringLiteral("EdtGrupo"));
    EdtNd = campo(entrada, QStringLiteral("EdtNd"));
    EdtValor = campo(entrada, QStringLiteral("EdtValor"));
    auto* referencia = new QGroupBox(QStringLiteral("Referência"), entrada);
    referencia->setObjectName(QStringLiteral("RgReferencia"));
    auto* linhaReferencia = new QHBoxLayout(referencia);
    auto* grupoReferencia = new QButtonGroup(referencia);
    RbColeta = new QRadioButton(QStringLiteral("Coleta"), referencia);
    RbEntrega = new QRadioButton(QStringLiteral("Entrega"), referencia);
    RbAmbos = new QRadioButton(QStringLiteral("Ambos"), referencia);
    for (QRadioButton* rb : {RbColeta, RbEntrega, RbAmbos}) {
        grupoReferencia->addButton(rb);
        linhaReferencia->addWidget(rb);
    }
    // One option is checked from the start, and the button group lets just one be checked at a
    // time, so a reference is always chosen. Coleta is also what referenciaEscolhida falls back
    // to.
    RbColeta->setChecked(true);
    BtnIncluir = new QPushButton(QStringLiteral("Incluir"), entrada);
    BtnIncluir->setObjectName(QStringLiteral("BtnIncluir"));
    grade->addWidget(new QLabel(QStringLiteral("Grupo"), entrada), 0, 0);
    grade->addWidget(new QLabel(QStringLiteral("ND"), entrada), 0, 1);
    grade->addWidget(new QLabel(QStringLiteral("Valor Compl."), entrada), 0, 3);
    grade->addWidget(EdtGrupo, 1, 0);
    grade->addWidget(EdtNd, 1, 1);
    // Takes both rows of column 2, so the group box stands beside the captions in row 0 and the
    // edits in row 1.
    grade->addWidget(referencia, 0, 2, 2, 1);
    grade->addWidget(EdtValor, 1, 3);
    grade->addWidget(BtnIncluir, 1, 4);
    layout->addWidget(entrada);

    auto* lista = new QHBoxLayout;
    GrdComplementos = CriaGradeLista(this, QStringLiteral("GrdComplementos"), Qry_Complementos,
                                     {{QStringLiteral("COD_GRUPOEMPRESA"), QStringLiteral("Grupo")},
                                      {QStringLiteral("NUMERO_ND"), QStringLiteral("ND")},
                                      {QStringLiteral("REFERENCIA"), QStringLiteral("Referência")},
                                      {QStringLiteral("VL_COMPLEMENTO"), QStringLiteral("Valor")}});
    BtnExcluir = new QPushButton(QStringLiteral("Excluir"), this);
    BtnExcluir->setObjectName(QStringLiteral("BtnExcluir"));
    lista->addWidget(GrdComplementos, 1);
    lista->addWidget(BtnExcluir, 0, Qt::AlignTop);
    layout->addLayout(lista, 1);
    BtnOk = new QPushButton(QStringLiteral("OK"), this);
    BtnOk->setObjectName(QStringLiteral("BtnOk"));
    layout->addWidget(BtnOk, 0, Qt::AlignRight);

    AoClicar(BtnIncluir, this, [this] { BtnIncluirClick(); });
    AoClicar(BtnExcluir, this, [this] { BtnExcluirClick(); });
    AoClicar(BtnOk, this, [this] { BtnOkClick(); });
    resize(620, 420);
}

// Also serves as the reload after each change, when executa passes the dialog's own m_agente and
// m_sequencia. The dataset is closed first so that the parameters, agent then sequence as in the
// query, take effect on a fresh opening.
void TFCadMovimentoComissaoLancamentoComplemento::AbreComplementos(const QString& agente, int sequencia)
{
    m_agente = agente.trimmed().toUpper();
    m_sequencia = sequencia;
    Qry_Complementos->close();
    Qry_Complementos->setParamValues({m_agente, m_sequencia});
    Qry_Complementos->open();
}

// Gives the one-letter code kept in comissao_ref: C for Coleta, E for Entrega, A for Ambos. The
// query's case expression translates the same codes back, so a new option has to be added in both
// places.
QString TFCadMovimentoComissaoLancamentoComplemento::referenciaEscolhida() const
{
    if (RbEntrega->isChecked())
        return QStringLiteral("E");
    if (RbAmbos->isChecked())
        return QStringLiteral("A");
    return QStringLiteral("C");
}

// The boxes are checked here: a non-numeric group, ND or value never reaches the procedure.
void TFCadMovimentoComissaoLancamentoComplemento::BtnIncluirClick()
{
    const std::optional<int> grupo = inteiro(EdtGrupo);
    const std::optional<int> nd = inteiro(EdtNd);
    const std::optional<Currency> valor = Currency::fromText(EdtValor->text());
    QString erro;
    // The first bad box decides the message, in the order group, ND, value. The else chain also
    // guarantees that all three optionals hold a value by the time they are dereferenced below.
    if (!grupo)
        erro = QStringLiteral("Informe o grupo da ND com um número inteiro.");
    else if (!nd)
        erro = QStringLiteral("Informe o número da ND com um número inteiro.");
    else if (!valor)
        erro = QStringLiteral("Informe o valor do complemento com um número (ex.: 1.234,56).");
    if (!erro.isEmpty()) {
        MensagemSistema(this, erro, MB_ICONINFORMATION);
        return;
    }
    executa(QStringLiteral("I"), *grupo, *nd, referenciaEscolhida(), QVariant::fromValue(*valor));
    // The group and the reference stay filled in, so the next ND of the same group needs just its
    // number and value. The boxes are cleared after the call: if executa throws, what was typed is
    // still there.
    EdtNd->clear();
    EdtValor->clear();
    EdtNd->setFocus();
}

void TFCadMovimentoComissaoLancamentoComplemento::BtnExcluirClick()
{
    if (!Qry_Complementos->isActive() || Qry_Complementos->isEmpty())
        return;
    // The row is identified by its group, ND and stored reference code, not by the text in the
    // grid. The "E" passed first is the operation, delete; the same letter as a reference means
    // Entrega. The amount is a default Currency, since a deletion has none to give.
    executa(QStringLiteral("E"), Qry_Complementos->fieldByName(QStringLiteral("COD_GRUPOEMPRESA")).asInteger(),
            Qry_Complementos->fieldByName(QStringLiteral("NUMERO_ND")).asInteger(),
            Qry_Complementos->fieldByName(QStringLiteral("COMISSAO_REF")).asString(), QVariant::fromValue(Currency()));
}

// The single path for writes: tipo is "I" to add or "E" to delete, and the entry comes from the
// members set by AbreComplementos. Calling it before an entry is opened would send an empty agent
// and sequence 0.
void TFCadMovimentoComissaoLancamentoComplemento::executa(const QString& tipo, int grupo, int nd, const QString& referencia,
                                                          const QVariant& valor)
{
    korv::db::StoredProc registro(m_comissao, QStringLiteral("comissao_agentes.STORED_IAE_MOVIMENTOCOMISSAO_LANCAMENTO_COMPLEMENTO"));
    korv::db::Params& p = registro.parameters();
    p.byName(QStringLiteral("@TIPO")).value = tipo;
    p.byName(QStringLiteral("@SIGLA_AGENTE")).value = m_agente;
    p.byName(QStringLiteral("@SEQ_LANCAMENTO")).value = m_sequencia;
    p.byName(QStringLiteral("@COD_GRUPOEMPRESA")).value = grupo;
    p.byName(QStringLiteral("@NUMERO_ND")).value = nd;
    p.byName(QStringLiteral("@COMISSAO_REF")).value = referencia;
    p.byName(QStringLiteral("@VL_COMPLEMENTO")).value = valor;
    registro.execute();
    // Reads the list again from the database, so that the grid shows what the procedure really
    // stored, in the query's order.
    AbreComplementos(m_agente, m_sequencia);
}

// The database function decides and words the refusal; any non-empty text keeps the dialog open.
// Since this method also shows the message, callers should just test the result and not display it
// again.
QString TFCadMovimentoComissaoLancamentoComplemento::PodeFechar()
{
    const QString falta =
        m_comissao
            ->queryValue(QStringLiteral("select comissao_agentes.falta_complemento_lancamento(:agente, :sequencia)"),
                         {m_agente, m_sequencia})
            .toString();
    if (!falta.isEmpty())
        MensagemSistema(this, falta, MB_ICONINFORMATION);
    return falta;
}

void TFCadMovimentoComissaoLancamentoComplemento::BtnOkClick()
{
    // Calls the base accept directly, once the check has passed. Together with the reject override
    // below, this puts both ways of closing behind the same condition.
    if (PodeFechar().isEmpty())
        korv::ui::DialogForm::accept();
}

// Escape and the window's close come here (the dialog's close event rejects it).
void TFCadMovimentoComissaoLancamentoComplemento::reject()
{
    if (PodeFechar().isEmpty())
        korv::ui::DialogForm::reject();
}

// The dialog lives on the stack and exec returns when it closes, so it is gone before the caller
// goes on. The entry must be loaded before exec, because the closing check depends on its key.
void MostraComplementosLancamento(korv::db::Connection* comissao, QWidget* dono, const QString& agente, int sequencia)
{
    TFCadMovimentoComissaoLancamentoComplemento editor(comissao, dono);
    editor.AbreComplementos(agente, sequencia);
    korv::ui::DialogHost::exec(editor);
}

// Reads the flag from the entry's type with an inner join, so an entry without a matching type
// yields no row. The agent is compared as given, with no trimming or change of case here.
bool EspecificaNdLancamento(korv::db::Connection* comissao, const QString& agente, int sequencia)
{
    return comissao
        ->queryValue(QStringLiteral("select t.especifica_nd from comissao_agentes.movimentocomissao_lancamento l "
                                    "  join comissao_agentes.movimentocomissao_lancamento_tipo t "
                                    "    on t.id_lancamento_tipo = l.id_lancamento_tipo "
                                    " where l.sig_agente = :agente and l.seq_lancamento = :sequencia"),
                     {agente, sequencia})
        .toBool();
}
