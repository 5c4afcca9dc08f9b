/*
 * Searches the agreed commissions of one company group and returns the chosen row through the
 * RetornoPesquisa globals. MontaPesquisaComissaoAcordada turns the filter texts into SQL and its
 * parameter values without touching the form; LocalizarClick runs the result on the dataset that
 * grid and navigator share. OKClick copies the current row to the globals, or empties them if
 * there is none, and accepts the dialog either way.
 */
#include "payables/tela/UPeqComissaoAcordada.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "FuncaoGlobal/UDMDatabase.h"
#include "FuncaoGlobal/UGlobais.h"
#include "FuncaoGlobal/UMensagem.h"
#include "forms/UFuncoesTela.h"
#include "platform/db/Currency.h"

namespace {

// A grid of a million agreements cannot be browsed: the search shows the first rows in ND order.
constexpr int kLinhasPesquisa = 1000;

// Places the caption in row 0 and the edit in row 1 of the same column, which is why the Localizar
// button sits in row 1 too.
QLineEdit* filtro(QWidget* pai, QGridLayout* grade, int coluna, const QString& nome, const QString& rotulo)
{
    auto* edit = new QLineEdit(pai);
    edit->setObjectName(nome);
    MaiusculasAoDigitar(edit);
    grade->addWidget(new QLabel(rotulo, pai), 0, coluna);
    grade->addWidget(edit, 1, coluna);
    return edit;
}

// Tells the user about an unreadable amount and then throws Abort, so no half-built query reaches
// the caller.
QVariant valorDe(const QString& texto)
{
    const std::optional<korv::db::Currency> valor = korv::db::Currency::fromText(texto.trimmed());
    if (!valor) {
        MensagemSistema(nullptr, QStringLiteral("Valor inválido: %1.").arg(texto.trimmed()), MB_ICONWARNING);
        throw korv::db::Abort();
    }
    return QVariant::fromValue(*valor);
}

}  // namespace

// The group is mandatory: if it is empty, not a number or too large for an int, the result has an
// empty sql, which the caller must test. Values are added in the order of their placeholders,
// group first.
PesquisaComissaoAcordada MontaPesquisaComissaoAcordada(const QString& grupo, const QString& nd, const QString& de,
                                                       const QString& ate)
{
    bool numero = false;
    const int codigo = grupo.trimmed().toInt(&numero);
    if (!numero)
        return {};
    PesquisaComissaoAcordada pesquisa{QStringLiteral("select grp_emp, nr_nd, valor_acordado, comissao_ref "
                                                     "  from dbo.comissao_acordada where grp_emp = :grupo"),
                                      {codigo}};
    // A note number takes precedence and the amounts are then not even parsed. The range counts
    // only with both ends given; with one alone the search covers the whole group.
    if (!nd.trimmed().isEmpty()) {
        // Matches any part of the number: "12" finds 120 as well as 4127.
        pesquisa.sql += QStringLiteral(" and nr_nd::text like '%' || :nd || '%'");
        pesquisa.valores << nd.trimmed();
    } else if (!de.trimmed().isEmpty() && !ate.trimmed().isEmpty()) {
        pesquisa.sql += QStringLiteral(" and valor_acordado between :de and :ate");
        pesquisa.valores << valorDe(de) << valorDe(ate);
    }
    pesquisa.sql += QStringLiteral(" order by nr_nd, comissao_ref limit %1").arg(kLinhasPesquisa);
    return pesquisa;
}

TFPeqComissaoAcordada::TFPeqComissaoAcordada(QWidget* parent) : korv::ui::DialogForm(parent)
{
    setObjectName(QStringLiteral("FPeqComissaoAcordada"));
    setWindowTitle(QStringLiteral("Pesquisa Comissão Acordada"));
    montaTela();
}

void TFPeqComissaoAcordada::montaTela()
{
    auto* layout = new QVBoxLayout(this);
    auto* grade = new QGridLayout;
    EdtGrupo = filtro(this, grade, 0, QStringLiteral("EdtGrupo"), QStringLiteral("Grupo"));
    EdtNumeroND = filtro(this, grade, 1, QStringLiteral("EdtNumeroND"), QStringLiteral("Numero ND"));
    EdtValorDe = filtro(this, grade, 2, QStringLiteral("EdtValorDe"), QStringLiteral("Valor Comissão  De"));
    EdtValorAte = filtro(this, grade, 3, QStringLiteral("EdtValorAte"), QStringLiteral("Até"));
    Localizar = new QPushButton(QStringLiteral("Localizar"), this);
    Localizar->setObjectName(QStringLiteral("Localizar"));
    grade->addWidget(Localizar, 1, 4);
    layout->addLayout(grade);

    // Created without SQL and left closed until the first search.
    QryPesquisa = new korv::db::Dataset(FDMDataBase->ADODatabase, QString(), this);
    QryPesquisa->setObjectName(QStringLiteral("QryPesquisa"));
    DsPesquisa = new korv::ui::DataSource(QryPesquisa, this);
    GrdPesquisa = CriaGradeLista(this, QStringLiteral("GrdPesquisa"), DsPesquisa,
                                 {{.fieldName = "GRP_EMP", .title = "Grupo Emp."},
                                  {.fieldName = "NR_ND", .title = "Nr.ND"},
                                  {.fieldName = "VALOR_ACORDADO", .title = "Valor Acordado"},
                                  {.fieldName = "COMISSAO_REF", .title = "Entrega / Coleta"}});
    layout->addWidget(GrdPesquisa, 1);
    auto* rodape = new QHBoxLayout;
    Navegador = new korv::ui::DBNavigator(this);
    Navegador->setObjectName(QStringLiteral("Navegador"));
    // Grid and navigator use the same source, so moving in one moves the current row for both, and
    // that is the row OKClick reads. Only the movement buttons are shown.
    Navegador->setDataSource(DsPesquisa);
    Navegador->setVisibleButtons({korv::ui::DBNavigator::First, korv::ui::DBNavigator::Prior, korv::ui::DBNavigator::Next,
                                  korv::ui::DBNavigator::Last});
    OK = new QPushButton(QStringLiteral("OK"), this);
    OK->setObjectName(QStringLiteral("OK"));
    rodape->addWidget(Navegador);
    rodape->addStretch(1);
    rodape->addWidget(OK);
    layout->addLayout(rodape);
    resize(560, 420);

    AoClicar(Localizar, this, [this] { LocalizarClick(); });
    AoClicar(OK, this, [this] { OKClick(); });
    connect(GrdPesquisa, &QAbstractItemView::doubleClicked, this, [this] { ExecutaAcao(this, [this] { OKClick(); }); });
}

void TFPeqComissaoAcordada::LocalizarClick()
{
    // Built before the dataset is touched, so a missing group or an invalid amount leaves the
    // previous result on screen.
    const PesquisaComissaoAcordada pesquisa =
        MontaPesquisaComissaoAcordada(EdtGrupo->text(), EdtNumeroND->text(), EdtValorDe->text(), EdtValorAte->text());
    if (pesquisa.sql.isEmpty()) {
        MensagemTitulo(this, QStringLiteral("Informe o Grupo Empresa."), QStringLiteral("Informação"), MB_ICONINFORMATION);
        return;
    }
    // The dataset is closed before its SQL and parameters change. m_pesquisou is set only once
    // open has succeeded, even if no row was found.
    QryPesquisa->close();
    QryPesquisa->setSql(pesquisa.sql);
    QryPesquisa->setParamValues(pesquisa.valores);
    QryPesquisa->open();
    m_pesquisou = true;
    if (QryPesquisa->isEmpty())
        MensagemSistema(this, QStringLiteral("Dados da Pesquisa não encontrados !"), MB_ICONINFORMATION);
}

// The slots carry note, group, amount and reference, in that order. All four are written even
// without a row, so no value from an earlier search remains; since the dialog is accepted
// regardless, a caller has to look for empty slots.
void TFPeqComissaoAcordada::OKClick()
{
    const bool comLinha = m_pesquisou && QryPesquisa->isActive() && !QryPesquisa->isEmpty();
    RetornoPesquisa1 = comLinha ? QryPesquisa->fieldByName(QStringLiteral("NR_ND")).asString() : QString();
    RetornoPesquisa2 = comLinha ? QryPesquisa->fieldByName(QStringLiteral("GRP_EMP")).asString() : QString();
    RetornoPesquisa3 = comLinha ? QryPesquisa->fieldByName(QStringLiteral("VALOR_ACORDADO")).asString() : QString();
    RetornoPesquisa4 = comLinha ? QryPesquisa->fieldByName(QStringLiteral("COMISSAO_REF")).asString() : QString();
    accept();
}
