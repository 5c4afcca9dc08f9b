/*
 * Lets the user correct the vehicle, driver, odometer readings and issue date of a manifest
 * already stored. Leaving either key edit runs CarregaRomaneio, which reads the row, fills the
 * lower box and sets m_carregado. ExecutarClick needs that flag, checks the typed values one after
 * another, then hands them to a database function whose text answer tells whether the correction
 * was refused. limpaChave closes the cycle: it drops the flag and the key, so a manifest has to be
 * loaded again before the next correction.
 */
#include "manifests/tela/UAtualizaRomaneio.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include "FuncaoGlobal/UDMDatabase.h"
#include "FuncaoGlobal/UGlobais.h"
#include "FuncaoGlobal/UMensagem.h"
#include "forms/UFuncoesTela.h"
#include "platform/db/Dataset.h"

namespace {

// Used both to write the loaded date into EdtEmissao and to parse it back on saving. It has to
// agree with the input mask of that edit, or a date just loaded would be rejected.
const QString kFormatoEmissao = QStringLiteral("dd/MM/yyyy HH:mm");

}  // namespace

TFAtualizaRomaneio::TFAtualizaRomaneio(QWidget* parent) : korv::ui::Form(parent)
{
    montaTela();
}

void TFAtualizaRomaneio::montaTela()
{
    setObjectName(QStringLiteral("FAtualizaRomaneio"));
    setWindowTitle(QStringLiteral("Manutenção de Romaneio"));
    // The screen deletes itself when closed, so it must be created with new and no pointer to it
    // may be used after that.
    setAttribute(Qt::WA_DeleteOnClose);
    auto* layout = new QVBoxLayout(this);
    // Only digits are typed in these edits.
    auto* digitos = new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d*")), this);
    // The second argument only sets the minimum width, as that many zeros in the current font plus
    // 12 pixels. It does not limit the typing: a longer number still fits unless setMaxLength is
    // called as well.
    auto edit = [this, digitos](const char* nome, int caracteres) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QLatin1String(nome));
        e->setValidator(digitos);
        e->setMinimumWidth(e->fontMetrics().horizontalAdvance(QString(caracteres, QLatin1Char('0'))) + 12);
        return e;
    };
    auto botao = [this](const char* nome, const QString& legenda) {
        auto* b = new QPushButton(legenda, this);
        b->setObjectName(QLatin1String(nome));
        return b;
    };
    auto* chave = new QHBoxLayout;
    Edt_Grupo = edit("Edt_Grupo", 4);
    SB_PesqGrupo = botao("SB_PesqGrupo", QStringLiteral("..."));
    SB_PesqGrupo->setFixedWidth(24);
    EdtLoc = edit("EdtLoc", 9);
    auto* rotuloGrupo = new QLabel(QStringLiteral("&Grupo"), this);
    // The buddy gives the ampersand in the label its effect: Alt+G goes to the group and Alt+R to
    // the manifest number.
    rotuloGrupo->setBuddy(Edt_Grupo);
    auto* rotuloRol = new QLabel(QStringLiteral("&Romaneio"), this);
    rotuloRol->setBuddy(EdtLoc);
    chave->addWidget(rotuloGrupo);
    chave->addWidget(Edt_Grupo);
    chave->addWidget(SB_PesqGrupo);
    chave->addWidget(rotuloRol);
    chave->addWidget(EdtLoc);
    chave->addStretch();
    layout->addLayout(chave);

    auto* caixa = new QGroupBox(this);
    auto* grade = new QGridLayout(caixa);
    Edt_Cpfmotorista = edit("Edt_Cpfmotorista", 11);
    Edt_Cpfmotorista->setMaxLength(11);
    SB_PesqMotorista = botao("SB_PesqMotorista", QStringLiteral("..."));
    SB_PesqMotorista->setFixedWidth(24);
    // Not built by edit(), because its digits-only validator would refuse the letters of a plate.
    EdtPlaca = new QLineEdit(caixa);
    EdtPlaca->setObjectName(QStringLiteral("EdtPlaca"));
    EdtPlaca->setMaxLength(7);
    SB_PesqVeiculo = botao("SB_PesqVeiculo", QStringLiteral("..."));
    SB_PesqVeiculo->setFixedWidth(24);
    EdtKmInicial = edit("EdtKmInicial", 8);
    EdtKmFinal = edit("EdtKmFinal", 8);
    EdtEmissao = new QLineEdit(caixa);
    EdtEmissao->setObjectName(QStringLiteral("EdtEmissao"));
    // With a mask the separators stay in text() even when nothing is typed, so a blank date is not
    // an empty string. It is caught by the failed parse in ExecutarClick.
    EdtEmissao->setInputMask(QStringLiteral("99/99/9999 99:99;_"));
    grade->addWidget(new QLabel(QStringLiteral("Motorista"), caixa), 0, 0);
    grade->addWidget(Edt_Cpfmotorista, 0, 1);
    grade->addWidget(SB_PesqMotorista, 0, 2);
    grade->addWidget(new QLabel(QStringLiteral("Veículo"), caixa), 1, 0);
    grade->addWidget(EdtPlaca, 1, 1);
    grade->addWidget(SB_PesqVeiculo, 1, 2);
    grade->addWidget(new QLabel(QStringLiteral("Km Inicial"), caixa), 2, 0);
    grade->addWidget(EdtKmInicial, 2, 1);
    grade->addWidget(new QLabel(QStringLiteral("Km Final"), caixa), 3, 0);
    grade->addWidget(EdtKmFinal, 3, 1);
    grade->addWidget(new QLabel(QStringLiteral("Emissão"), caixa), 4, 0);
    grade->addWidget(EdtEmissao, 4, 1);
    layout->addWidget(caixa);

    auto* botoes = new QHBoxLayout;
    Executar = botao("Executar", QStringLiteral("&Alterar"));
    Fechar = botao("Fechar", QStringLiteral("&Fechar"));
    botoes->addStretch();
    botoes->addWidget(Executar);
    botoes->addWidget(Fechar);
    layout->addLayout(botoes);

    // Both edits call the same loader, so the key can be typed in either order: while the other
    // edit is empty the call simply returns.
    AoSair(Edt_Grupo, this, [this] { CarregaRomaneio(); });
    AoSair(EdtLoc, this, [this] { CarregaRomaneio(); });
    AoClicar(SB_PesqGrupo, this, [this] {
        AbrePesquisa(QStringLiteral("TFPesqSimplesGrupoEmpresa"));
        Edt_Grupo->setText(RetornoPesquisa1.trimmed());
    });
    AoClicar(SB_PesqMotorista, this, [this] {
        AbrePesquisa(QStringLiteral("TFPesqSimplesMotorista"));
        Edt_Cpfmotorista->setText(RetornoPesquisa1.trimmed());
    });
    AoClicar(SB_PesqVeiculo, this, [this] {
        AbrePesquisa(QStringLiteral("TFPesqSimplesVeiculo"));
        EdtPlaca->setText(RetornoPesquisa1.trimmed());
    });
    AoClicar(Executar, this, [this] { ExecutarClick(); });
    AoClicar(Fechar, this, [this] { close(); });
}

void TFAtualizaRomaneio::mensagem(const QString& texto, int icone)
{
    MensagemTitulo(this, texto, QStringLiteral("Korvelta"), icone);
}

// The edits are cleared before the focus moves, so that a load set off by leaving EdtLoc finds an
// empty key and returns without a second message. The lower box keeps its values.
void TFAtualizaRomaneio::limpaChave()
{
    m_carregado = false;
    Edt_Grupo->clear();
    EdtLoc->clear();
    Edt_Grupo->setFocus();
}

void TFAtualizaRomaneio::CarregaRomaneio()
{
    const QString grupo = Edt_Grupo->text().trimmed();
    const QString numero = EdtLoc->text().trimmed();
    if (grupo.isEmpty() || numero.isEmpty())
        return;
    bool grupoOk = false, numeroOk = false;
    const int g = grupo.toInt(&grupoOk);
    const int n = numero.toInt(&numeroOk);
    // The validator lets only digits through, so what fails here is a number too large for an int:
    // 2147483647 converts, 2147483648 does not.
    if (!grupoOk || !numeroOk) {
        mensagem(QStringLiteral("Dados Inválidos!"), MB_ICONERROR);
        limpaChave();
        return;
    }
    korv::db::Dataset rol(FDMDataBase->ADODatabase,
                          QStringLiteral("select placa, cpf_motorista, odom_inicial, odom_final, emissao from dbo.romaneio "
                                         "where numero_seq = :numero_seq and cod_grp_emp_origem = :cod_grp_emp_origem "
                                         "and tp_rol <> 'O'"));
    // The number comes before the group, following the order of the placeholders in the SQL and
    // not that of the edits on the screen.
    rol.setParamValues({n, g});
    rol.open();
    // A manifest whose tp_rol is 'O' is filtered out by the query and so is reported as not found.
    // The same happens when tp_rol is null, since a comparison with null is not true in SQL.
    if (rol.isEmpty()) {
        mensagem(QStringLiteral("Romaneio não Localizado!"), MB_ICONERROR);
        limpaChave();
        return;
    }
    m_carregado = true;
    EdtPlaca->setText(rol.fieldByName(QStringLiteral("PLACA")).asString().trimmed());
    Edt_Cpfmotorista->setText(rol.fieldByName(QStringLiteral("CPF_MOTORISTA")).asString().trimmed());
    EdtKmInicial->setText(rol.fieldByName(QStringLiteral("ODOM_INICIAL")).asString());
    EdtKmFinal->setText(rol.fieldByName(QStringLiteral("ODOM_FINAL")).asString());
    EdtEmissao->setText(rol.fieldByName(QStringLiteral("EMISSAO")).asDateTime().toString(kFormatoEmissao));
}

void TFAtualizaRomaneio::ExecutarClick()
{
    korv::db::Connection& conexao = *FDMDataBase->ADODatabase;
    // The checks below return without touching m_carregado or the key, so the user can mend the
    // value and press the button again.
    if (!m_carregado) {
        mensagem(QStringLiteral("Romaneio não Localizado!"), MB_ICONERROR);
        Edt_Grupo->setFocus();
        return;
    }
    const QString cpf = Edt_Cpfmotorista->text().trimmed();
    // The database function answers with a text, and only the exact "NÃO", accent included, stops
    // the correction here.
    if (conexao.queryValue(QStringLiteral("select retorna from dbo.stored_fk_motorista(:cpf, null, null, null)"), {cpf})
            .toString() == QStringLiteral("NÃO")) {
        mensagem(QStringLiteral("Motorista não Localizado!"), MB_ICONINFORMATION);
        return;
    }
    // Normalised once, so that the check and the correction receive the same plate: " abc1d23"
    // becomes "ABC1D23".
    const QString placa = EdtPlaca->text().trimmed().toUpper();
    if (conexao.queryValue(QStringLiteral("select retorna from dbo.stored_fk_veiculo(:placa)"), {placa}).toString()
        == QStringLiteral("NÃO")) {
        mensagem(QStringLiteral("Veículo não Localizado!"), MB_ICONINFORMATION);
        return;
    }
    bool inicialOk = false, finalOk = false;
    const int inicial = EdtKmInicial->text().trimmed().toInt(&inicialOk);
    const int final = EdtKmFinal->text().trimmed().toInt(&finalOk);
    // Zero counts as not informed. An empty edit fails the conversion, while "0" converts and is
    // refused by the comparison.
    if (!inicialOk || !finalOk || inicial == 0 || final == 0) {
        mensagem(QStringLiteral("Informe o Odômetro Inicial e o Odômetro Final!"), MB_ICONINFORMATION);
        return;
    }
    // The mask guarantees digits but not a real date: 31/02/2024 10:00 can be typed, and it is the
    // parse that rejects it.
    const QDateTime emissao = QDateTime::fromString(EdtEmissao->text(), kFormatoEmissao);
    if (!emissao.isValid()) {
        mensagem(QStringLiteral("Data de Emissão inválida!"), MB_ICONINFORMATION);
        EdtEmissao->setFocus();
        return;
    }
    // The function's answer is the reason for a refusal, shown to the user as it comes; an empty
    // text means the correction was accepted. The values follow the order of the named
    // placeholders, with a literal null between the user and the issue date.
    const QString recusa =
        conexao.queryValue(QStringLiteral("select dbo.stored_corrige_romaneio(:grp, :numero, :placa, :cpf, :inicial, :final, "
                                          ":usuario, null, :emissao)"),
                           {Edt_Grupo->text().trimmed().toInt(), EdtLoc->text().trimmed().toInt(), placa, cpf, inicial, final,
                            UsuarioLogadoCurto, emissao})
            .toString()
            .trimmed();
    if (!recusa.isEmpty())
        MensagemSistema(this, recusa, MB_ICONWARNING);
    else
        mensagem(QStringLiteral("Alterações efetuadas com sucesso!"), MB_ICONINFORMATION);
    // Reached after a refusal as well as after a success, so in both cases the manifest must be
    // loaded again before another attempt.
    limpaChave();
}
