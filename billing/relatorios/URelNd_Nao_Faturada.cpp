/*
 * Gathers the filters for the NDs not yet invoiced and runs Nd_Nao_Faturada_Stored with them. The
 * two group codes each drive a description field through textChanged, so it follows typing and
 * searches alike. Parametros turns the screen into a list of texts whose order is the contract
 * with the report; ImprimirClick pairs that list with the parameter names found in the report's
 * definition.
 */
#include "billing/relatorios/URelNd_Nao_Faturada.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>

#include "FuncaoGlobal/UExecutaSql.h"
#include "FuncaoGlobal/UGlobais.h"
#include "forms/UFuncoesTela.h"
#include "platform/report/Relatorio.h"

TFRelNd_Nao_Faturada::TFRelNd_Nao_Faturada(QWidget* parent)
    : TTelaRelatorioFaturamento(parent, QStringLiteral("FRelNd_Nao_Faturada"), QStringLiteral("Nds não Faturadas"))
{
    setWindowFlag(Qt::WindowSystemMenuHint, false);
    criaCliente();
    SB_PesqCliente->setObjectName(QStringLiteral("BitBtn2"));
    criaPeriodo();
    // Must come after criaPeriodo, which creates the date fields; the period then starts today.
    DataInicio->setDate(QDate::currentDate());
    Edt_Grp = criaGrupo(QStringLiteral("Edt_Grp"), QStringLiteral("EditGrpDesc"), QStringLiteral("Origem"), &EditGrpDesc,
                        QStringLiteral("SB_PesqGrupoEmp"), false);
    // The origin code cannot be typed, only set by code; setText still emits textChanged on a
    // read-only field, so the description below is refreshed.
    Edt_Grp->setReadOnly(true);
    connect(Edt_Grp, &QLineEdit::textChanged, this, [this](const QString& codigo) {
        EditGrpDesc->setText(ConsultaValor(QStringLiteral("select nome from dbo.view_pesquisagrupoempresa where codigo = :c"),
                                           {codigo.trimmed().toInt()})
                                 .toString()
                                 .trimmed());
    });
    Edt_Grupo = new QLineEdit(this);
    Edt_Grupo->setObjectName(QStringLiteral("Edt_Grupo"));
    Edt_Grupo->setMaxLength(3);
    MaiusculasAoDigitar(Edt_Grupo);
    EditDescGrupo = new QLineEdit(this);
    EditDescGrupo->setObjectName(QStringLiteral("EditDescGrupo"));
    EditDescGrupo->setReadOnly(true);
    SB_PesqGrupoAerea = CriaBotaoPesquisa(this, QStringLiteral("SB_PesqGrupoAerea"), QStringLiteral("Pesquisa Grupo de Cliente"));
    auto* linha = new QHBoxLayout;
    linha->addWidget(Edt_Grupo);
    linha->addWidget(SB_PesqGrupoAerea);
    m_grade->addWidget(CriaRotulo(this, QStringLiteral("Lbl_Grupo"), QStringLiteral("Grupo")), m_linha++, 0);
    m_grade->addLayout(linha, m_linha, 0);
    m_grade->addWidget(EditDescGrupo, m_linha++, 1);
    // Runs a query at every change of the text, including each keystroke, so a partly typed code
    // is looked up as well.
    connect(Edt_Grupo, &QLineEdit::textChanged, this, [this](const QString& sigla) {
        EditDescGrupo->setText(
            ConsultaValor(QStringLiteral("select descricao from dbo.grupocliente where sigla = :s"), {sigla.trimmed()}).toString().trimmed());
    });
    AoClicar(SB_PesqGrupoAerea, this, [this] {
        const QString sigla = AbrePesquisa(QStringLiteral("TFPesqSimplesGrupoCliente")).trimmed();
        if (sigla.isEmpty())
            return;
        // Setting the code triggers the lookup above, so the description needs no separate update
        // here.
        Edt_Grupo->setText(sigla);
        Edt_Grupo->setFocus();
    });
    auto* emitidas = new QGroupBox(this);
    emitidas->setObjectName(QStringLiteral("RGEmitidas"));
    // Radio buttons with the same parent exclude one another, which is why all three belong to the
    // group box; one is checked from the start so that a choice always exists.
    RGEmitidasTodas = new QRadioButton(QStringLiteral("Todas"), emitidas);
    RGEmitidasTodas->setChecked(true);
    RGEmitidasEmitidas = new QRadioButton(QStringLiteral("Emitidas "), emitidas);
    RGEmitidasPre = new QRadioButton(QStringLiteral("Pré-emitidas"), emitidas);
    auto* linhaEmitidas = new QHBoxLayout(emitidas);
    linhaEmitidas->addWidget(RGEmitidasTodas);
    linhaEmitidas->addWidget(RGEmitidasEmitidas);
    linhaEmitidas->addWidget(RGEmitidasPre);
    m_grade->addWidget(emitidas, m_linha++, 0, 1, 2);
    criaBotoes();
}

QStringList TFRelNd_Nao_Faturada::Parametros() const
{
    // A blank filter is sent as "0" instead of an empty text.
    const auto ouZero = [](const QLineEdit* edit) { return edit->text().trimmed().isEmpty() ? QStringLiteral("0") : edit->text().trimmed(); };
    // Todas gives 0, Emitidas 1 and Pré-emitidas 2.
    const int emitidas = RGEmitidasPre->isChecked() ? 2 : RGEmitidasEmitidas->isChecked() ? 1 : 0;
    // Nine values matched by position: moving one here would silently feed another parameter. The
    // end date carries 23:59 so that the last day is included, and the seventh value is fixed at
    // "0".
    return {DataInicio->date().toString(QStringLiteral("dd/MM/yyyy")), DataFim->date().toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral(" 23:59"),
            ouZero(Edt_Cnpj_Cpf), ouZero(Edt_Grp), ouZero(Edt_Grupo), QString::number(emitidas), QStringLiteral("0"),
            QString::number(GrupoEmpresaLogado), UsuarioLogadoCurto};
}

void TFRelNd_Nao_Faturada::ImprimirClick()
{
    const QStringList valores = Parametros();
    const korv::report::DefinicaoRelatorio definicao = korv::report::CarregaDefinicao(QStringLiteral("Nd_Nao_Faturada_Stored"));
    PedidoRelatorioFaturamento pedido{.relatorio = QStringLiteral("Nd_Nao_Faturada_Stored")};
    // The names come from the definition and the values from the screen, paired by index; the loop
    // stops at the shorter list, so neither is read past its end.
    for (int i = 0; i < definicao.parametros.size() && i < valores.size(); ++i)
        pedido.parametros << qMakePair(definicao.parametros[i].nome, QVariant(valores[i]));
    ExecutaRelatorio(pedido);
}
