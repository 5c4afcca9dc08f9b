-- The street postal codes of the demo cities, and two localities of the postal register that
-- have no city registered (their codes answer with city code 0).
insert into dbo.correios_localidade (nome, sig_estado, cd_ibge) values
  ('OSASCO', 'SP', 3534401), ('EMBU DAS ARTES', 'SP', 3515004);

insert into dbo.correios_logradouro (cep, log_abrev, endereco, bairro, id_localidade)
select v.cep, v.tipo, v.rua, v.bairro, l.id
  from (values
    ('01001000', 'PCA', 'DA SÉ', 'SÉ', 'SÃO PAULO', 'SP'),
    ('01310100', 'AV', 'PAULISTA', 'BELA VISTA', 'SÃO PAULO', 'SP'),
    ('01311000', 'AV', 'PAULISTA', 'BELA VISTA', 'SÃO PAULO', 'SP'),
    ('04538132', 'AV', 'BRIGADEIRO FARIA LIMA', 'ITAIM BIBI', 'SÃO PAULO', 'SP'),
    ('04626911', 'AV', 'WASHINGTON LUÍS', 'VILA CONGONHAS', 'SÃO PAULO', 'SP'),
    ('07190100', 'ROD', 'HÉLIO SMIDT', 'AEROPORTO', 'GUARULHOS', 'SP'),
    ('07111000', 'AV', 'TIRADENTES', 'CENTRO', 'GUARULHOS', 'SP'),
    ('13010111', 'R', 'BARÃO DE JAGUARA', 'CENTRO', 'CAMPINAS', 'SP'),
    ('13052901', 'ROD', 'SANTOS DUMONT', 'AEROPORTO DE VIRACOPOS', 'CAMPINAS', 'SP'),
    ('06020010', 'AV', 'DOS AUTONOMISTAS', 'CENTRO', 'OSASCO', 'SP'),
    ('06803010', 'R', 'DA MATRIZ', 'CENTRO', 'EMBU DAS ARTES', 'SP'),
    ('20040020', 'AV', 'RIO BRANCO', 'CENTRO', 'RIO DE JANEIRO', 'RJ'),
    ('22021001', 'AV', 'ATLÂNTICA', 'COPACABANA', 'RIO DE JANEIRO', 'RJ'),
    ('21941570', 'AV', 'VINTE DE JANEIRO', 'ILHA DO GOVERNADOR', 'RIO DE JANEIRO', 'RJ'),
    ('30130010', 'AV', 'AFONSO PENA', 'CENTRO', 'BELO HORIZONTE', 'MG'),
    ('31270705', 'AV', 'OTACÍLIO NEGRÃO DE LIMA', 'PAMPULHA', 'BELO HORIZONTE', 'MG'),
    ('33500900', 'ROD', 'LMG 800', 'AEROPORTO', 'CONFINS', 'MG'),
    ('29010002', 'AV', 'JERÔNIMO MONTEIRO', 'CENTRO', 'VITÓRIA', 'ES'),
    ('70040010', 'ESP', 'DOS MINISTÉRIOS', 'ZONA CÍVICO-ADMINISTRATIVA', 'BRASÍLIA', 'DF'),
    ('71608900', 'AER', 'INTERNACIONAL DE BRASÍLIA', 'LAGO SUL', 'BRASÍLIA', 'DF'),
    ('74005010', 'AV', 'GOIÁS', 'SETOR CENTRAL', 'GOIÂNIA', 'GO'),
    ('80020310', 'R', 'QUINZE DE NOVEMBRO', 'CENTRO', 'CURITIBA', 'PR'),
    ('88010400', 'R', 'FELIPE SCHMIDT', 'CENTRO', 'FLORIANÓPOLIS', 'SC'),
    ('90010190', 'AV', 'BORGES DE MEDEIROS', 'CENTRO HISTÓRICO', 'PORTO ALEGRE', 'RS'),
    ('40020000', 'AV', 'SETE DE SETEMBRO', 'CENTRO', 'SALVADOR', 'BA'),
    ('50030230', 'AV', 'RIO BRANCO', 'RECIFE', 'RECIFE', 'PE'),
    ('60165121', 'AV', 'BEIRA MAR', 'MEIRELES', 'FORTALEZA', 'CE'),
    ('69005070', 'AV', 'EDUARDO RIBEIRO', 'CENTRO', 'MANAUS', 'AM'),
    ('66010000', 'AV', 'PRESIDENTE VARGAS', 'CAMPINA', 'BELÉM', 'PA'),
    ('76801059', 'AV', 'SETE DE SETEMBRO', 'CENTRO', 'PORTO VELHO', 'RO'))
    as v (cep, tipo, rua, bairro, cidade, uf)
  join dbo.correios_localidade l on l.nome = v.cidade and l.sig_estado = v.uf;

-- A locality served by one postal code for all its streets.
update dbo.correios_localidade set cep = '33500000' where nome = 'CONFINS' and sig_estado = 'MG';
