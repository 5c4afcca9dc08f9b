#pragma once

// The texts a printed dispatch note carries besides its columns: the NF numbers (the NF field and
// the "NFs: " line of the observations), the route of competence codes and the cubage text.

#include <QString>
#include <QStringList>
#include <functional>

namespace korv::db {
class Connection;
}

// A yes/no question to the operator; true for Yes.
using PerguntaImpressao = std::function<bool(const QString& texto)>;

inline const QString kPerguntaListagemNFs = QStringLiteral(
    "Quantidade de NF's maior do que o campo de impressão.\rDeseja imprimir relatório de NF's e Cubagens?");

struct TextosNFsND {
    QString textoNFs;  // the first three NF numbers, each followed by ","
    QString linhaNFs;  // "NFs: " and up to three lines of 128 characters with the others in runs
    bool listagem = false;  // the operator asked for the NF and cubage listing
};

// Builds both NF texts from the NF numbers in row order. `listagem`: the listing was already
// asked for (no question then). The question is asked when the NFs beyond the third do not fit
// the three lines, so that none is left off the paper unasked.
TextosNFsND MontaTextoNFs(const QStringList& numeros, bool listagem, const PerguntaImpressao& pergunta);

// The origin and destination competence codes of the ND, "SAO/RIO".
QString TrechoND(korv::db::Connection& conexao, int grupo, int numero);

// One cubage row as the print reads it; `siglaCubagem` empty means a row of measures.
struct LinhaCubagemImpressao {
    QString siglaCubagem;
    QString comprimento, altura, largura, volumes;
};

struct TextoCubagemND {
    QString texto;
    bool pedeListagem = false;
    bool pedeComplementares = false;
};

// The cubage text of the first 11 rows ("Cx.<sigla>X<volumes>-" or "CxAxLxV-"); from the 12th row
// the listing and then the complementary-ND question decide whether the walk goes on.
TextoCubagemND MontaTextoCubagem(const QList<LinhaCubagemImpressao>& linhas, bool pedeListagem,
                                 const PerguntaImpressao& pergunta);
