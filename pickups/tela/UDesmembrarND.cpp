/*
 * Splits an ND in two steps: a search loads its NFs into a grid where clicks mark rows, and a
 * stored procedure then moves the marked ones. The search must come first, because the second step
 * works on the rows and marks QryNFs holds in memory. The marked NFs reach the server through a
 * temporary table, the two ND keys as arguments. A refusal comes back as text in the result row, a
 * database failure as DbError; both end in a message box.
 */
#include "pickups/tela/UDesmembrarND.h"
#include "pickups/tela/UFuncoesArmazem.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QStatusBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "FuncaoGlobal/UAbreDocumento.h"
#include "FuncaoGlobal/UAbreForm.h"
#include "FuncaoGlobal/UDMDatabase.h"
#include "FuncaoGlobal/UExecutaSql.h"
#include "FuncaoGlobal/UFuncoes.h"
#include "FuncaoGlobal/UFuncoesNegocio.h"
#include "FuncaoGlobal/UGlobais.h"
#include "FuncaoGlobal/UMensagem.h"
#include "FuncaoGlobal/UPlanilha.h"
#include "FuncaoGlobal/UWeb.h"
#include "forms/UFuncoesTela.h"
#include "platform/db/DbError.h"
#include "platform/db/Field.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DataSource.h"

using korv::db::Dataset;

TFDesmembrarND::TFDesmembrarND(QWidget* parent) : korv::ui::Form(parent, Qt::Window | Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName(QStringLiteral("FDesmembrarND"));
    setWindowTitle(QStringLiteral("Demembrar ND"));
    setWindowFlag(Qt::WindowStaysOnTopHint);
    QryNFs = new Dataset(FDMDataBase->ADODatabase, QStringLiteral("select * from dbo.getnddesmembrar(:grp, :nd)"), this);
    auto* raiz = new QVBoxLayout(this);
    auto* topo = new QHBoxLayout;
    auto* orig = new QGroupBox(QStringLiteral("ND Original"), this);
    auto* lo = new QHBoxLayout(orig);
    edtSigNDOrig = campoArmazem(orig, "edtSigNDOrig", 50);
    edtNDOrig = campoArmazem(orig, "edtNDOrig", 90);
    Buscar = botaoArmazem(orig, "Buscar", QStringLiteral("Pesquisar"));
    auto* desm = new QGroupBox(QStringLiteral("ND Desmembrada"), this);
    auto* ld = new QHBoxLayout(desm);
    edtSigNDDesm = campoArmazem(desm, "edtSigNDDesm", 50);
    edtNDDesm = campoArmazem(desm, "edtNDDesm", 90);
    btnDesmembrar = botaoArmazem(desm, "btnDesmembrar", QStringLiteral("Desmembrar"));
    for (QLineEdit* s : {edtSigNDOrig, edtSigNDDesm})
        MaiusculasAoDigitar(s);
    for (auto [caixa, sig, nd, b] : {std::tuple{lo, edtSigNDOrig, edtNDOrig, Buscar}, {ld, edtSigNDDesm, edtNDDesm, btnDesmembrar}}) {
        caixa->addWidget(new QLabel(QStringLiteral("Sig.Grupo"), this));
        caixa->addWidget(sig);
        caixa->addWidget(new QLabel(QStringLiteral("Número ND"), this));
        caixa->addWidget(nd);
        caixa->addWidget(b);
    }
    topo->addWidget(orig);
    topo->addWidget(desm);
    raiz->addLayout(topo);
    gridNFs = CriaGradeLista(this, QStringLiteral("gridNFs"), QryNFs,
                             {{QStringLiteral("Selecionar"), QStringLiteral("Sel.")},
                              {QStringLiteral("NF"), QStringLiteral("NF")},
                              {QStringLiteral("data_notafiscal"), QStringLiteral("Data")},
                              {QStringLiteral("valor_notafiscal"), QStringLiteral("Valor")},
                              {QStringLiteral("qt_volumes"), QStringLiteral("Volumes")}});
    raiz->addWidget(gridNFs, 1);
    AoClicar(Buscar, this, [this] { BuscarClick(); });
    AoClicar(btnDesmembrar, this, [this] { btnDesmembrarClick(); });
    // A click in whichever column toggles the row's mark, not just one on "Sel.". The zero-based
    // row of the index is what AlternaMarcaLinha expects.
    connect(gridNFs, &QAbstractItemView::clicked, this, [this](const QModelIndex& i) {
        ExecutaAcao(this, [this, i] { AlternaMarcaLinha(*QryNFs, QStringLiteral("Selecionar"), i.row()); });
    });
    resize(720, 400);
}

void TFDesmembrarND::BuscarClick()
{
    const QString grupo = ConsultaGrupoEmpresa(QStringLiteral("COD"), edtSigNDOrig->text().trimmed());
    // A blank sigla is refused whatever the lookup gave, and one without a code stops here, before
    // grupo.toInt() would turn the empty text into 0.
    if (edtSigNDOrig->text().trimmed().isEmpty() || grupo.isEmpty()) {
        MensagemSistema(this, QStringLiteral("Sigla de grupo empresa inválida!"), MB_ICONERROR);
        return;
    }
    bool numero = false;
    const int nd = edtNDOrig->text().trimmed().toInt(&numero);
    try {
        // Text that is no whole number, such as "12a" or a blank, is thrown as a DbError to share
        // the message of the catch below. This happens before close(), so the NFs of the previous
        // search stay listed.
        if (!numero)
            throw korv::db::DbError(korv::db::DbError::Kind::InvalidValue, QString());
        QryNFs->close();
        QryNFs->setParamValues({grupo.toInt(), nd});
        QryNFs->open();
    } catch (const korv::db::DbError&) {
        MensagemSistema(this, QStringLiteral("Informe a sigla de grupo empresa e o número da ND!"), MB_ICONERROR);
    }
}

void TFDesmembrarND::btnDesmembrarClick()
{
    auto& conexao = *FDMDataBase->ADODatabase;
    try {
        // A Postgres temporary table belongs to one session and outlives this click, hence "if not
        // exists" here and the truncate next, without which NFs marked in an earlier attempt would
        // still be in it.
        conexao.execute(QStringLiteral("create temp table if not exists desmembrarnd (nf varchar(7))"));
        conexao.execute(QStringLiteral("truncate table pg_temp.desmembrarnd"));
        int selecionadas = 0;
        int restantes = 0;
        if (QryNFs->isActive()) {
            const int sel = QryNFs->fieldByName(QStringLiteral("Selecionar")).index();
            const int nf = QryNFs->fieldByName(QStringLiteral("NF")).index();
            for (int linha = 0; linha < QryNFs->recordCount(); ++linha) {
                if (!QryNFs->valueAt(linha, sel).toBool()) {
                    ++restantes;
                    continue;
                }
                ++selecionadas;
                conexao.execute(QStringLiteral("insert into pg_temp.desmembrarnd (nf) values (:nf)"), {QryNFs->valueAt(linha, nf)});
            }
        }
        // At least one NF has to stay behind: with 5 rows and 2 marked, restantes is 3 and the
        // split goes on; with 5 marked it is 0 and the split is refused. A closed or empty list
        // also leaves it at 0, so it stops here and not at the next check.
        if (restantes == 0) {
            MensagemSistema(this, QStringLiteral("Não é possível desmembrar todas as NF's!"), MB_ICONERROR);
            return;
        }
        if (selecionadas == 0) {
            MensagemSistema(this, QStringLiteral("Informe alguma NF a ser desmembrada!"), MB_ICONERROR);
            return;
        }
        const QString origem = ConsultaGrupoEmpresa(QStringLiteral("COD"), edtSigNDOrig->text().trimmed());
        if (origem.isEmpty()) {
            MensagemSistema(this, QStringLiteral("Sigla de grupo empresa inválida!"), MB_ICONERROR);
            return;
        }
        const QString sigDestino = edtSigNDDesm->text().trimmed();
        // Blank destination fields are sent as 0: the sigla by this test, the number because
        // toInt() gives 0 for empty text.
        const int grupoDestino = sigDestino.isEmpty() ? 0 : ConsultaGrupoEmpresa(QStringLiteral("COD"), sigDestino).toInt();
        const int ndDestino = edtNDDesm->text().trimmed().toInt();
        // The NFs are not among the arguments; the selection sits in the temporary table, so the
        // inserts must be done before this call.
        QueryPtr r = ExecutaSql(QStringLiteral("select * from dbo.stored_desmembrar_nd(:grp, :nd, :gd, :nd2, null)"),
                                {origem.toInt(), edtNDOrig->text().trimmed().toInt(), grupoDestino, ndDestino});
        const QString recusa = r->fieldByName(QStringLiteral("ret_msg")).asString();
        if (!recusa.isEmpty()) {
            MensagemSistema(this, recusa, MB_ICONWARNING);
            return;
        }
        // The result row names the ND that received the NFs, so destination fields left blank get
        // filled in. It carries a group code, which "SIG" turns back into a sigla, the reverse of
        // the "COD" lookups above.
        edtSigNDDesm->setText(ConsultaGrupoEmpresa(QStringLiteral("SIG"), r->fieldByName(QStringLiteral("cod_grupoempresa_desmembrada")).asString()));
        edtNDDesm->setText(r->fieldByName(QStringLiteral("numero_nd_desmembrada")).asString());
        MensagemSistema(this, QStringLiteral("Desmembramento concluído!"), MB_ICONINFORMATION);
    } catch (const korv::db::DbError& e) {
        MensagemSistema(this, e.userMessage(), MB_ICONERROR);
    }
}
