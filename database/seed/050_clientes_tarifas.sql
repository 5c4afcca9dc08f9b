-- Clients, contents and packagings, services and tariff models of the demo data: a client
-- company with two branches served by a group of its own (matched by the CNPJ root), a bank
-- that ships through outposts, a private person and a road carrier's client in Campinas.

insert into dbo.cliente (codigo_cnpj_cpf, tipo_fj, nome, insc_est, endereco_log, endereco, endereco_nr, bairro,
                         cod_cidade, cep, localizacao, cod_grupoempresa, fone1, contato1, email,
                         sig_grupoaerea, sig_gruporodoviario, sig_grupocorreio, sig_grupoexpressa,
                         sig_grupogeneralidade, sig_grupoalternativa,
                         perc_aerea, perc_rodoviaria, perc_correio, perc_expressa, perc_generalidade,
                         acordo_comercial, pab_ativo, pab_por_nf, usuario, autorizado_credito, motivo_credito)
select v.cnpj, v.tipo, v.nome, v.ie, 'RUA', v.endereco, v.nr, v.bairro, c.codigo, v.cep, c.localizacao, 1,
       v.fone, v.contato, v.email, v.grupo, v.grupo_rod, 'PAD', 'PAD', v.grupo, 'PAD',
       v.perc, v.perc_rod, null, null, v.perc_gen, v.acordo, v.pab, v.pab_nf, 'ADMIN', 'SISTEMA', 'INCLUSAO'
  from (values
    ('11222333000181', 'J', 'ACME COMPONENTES ELETRONICOS LTDA', 'ISENTO', 'DAS INDUSTRIAS', '1500', 'JARDIM',
     'SÃO PAULO', 'SP', '04500000', '1155551000', 'MARIA', 'logistica@acme.example', 'ACM', 'ACM',
     10.5, 5.0, 3.4, 'S', false, false),
    ('11222333000262', 'J', 'ACME COMPONENTES ELETRONICOS LTDA - FILIAL BH', 'ISENTO', 'DO CONTORNO', '200',
     'CENTRO', 'BELO HORIZONTE', 'MG', '30110000', '3135551000', 'JOAO', 'bh@acme.example', 'ACM', 'PAD',
     10.5, null, null, 'S', false, false),
    ('60123456000170', 'J', 'BANCO DEMONSTRACAO S.A.', 'ISENTO', 'PAULISTA', '1000', 'BELA VISTA', 'SÃO PAULO',
     'SP', '01310100', '1155552000', 'CARLOS', 'malote@banco.example', 'PAD', 'PAD', null, null, null, 'N',
     true, false),
    ('33987654000100', 'J', 'DISTRIBUIDORA CAMPINEIRA LTDA', 'ISENTO', 'DAS AMOREIRAS', '45', 'CENTRO',
     'CAMPINAS', 'SP', '13010000', '1935553000', 'ANA', 'expedicao@campineira.example', 'PAD', 'PAD', null,
     12.0, null, 'N', true, true),
    ('12345678909', 'F', 'JOSE DA SILVA', null, 'DAS FLORES', '12', 'CENTRO', 'RIO DE JANEIRO', 'RJ',
     '20010000', '2135554000', null, null, 'PAD', 'PAD', null, null, null, 'N', false, false))
    as v (cnpj, tipo, nome, ie, endereco, nr, bairro, cidade, uf, cep, fone, contato, email, grupo, grupo_rod,
          perc, perc_rod, perc_gen, acordo, pab, pab_nf)
  join dbo.cidade c on c.descricao = v.cidade and c.sig_estado = v.uf;

-- The bank's outposts; the branch of the client company is invoiced with its head office.
insert into dbo.cliente_pab (cod_cnpj_cpf_matriz, cod_cnpj_cpf, un_bdu, cd_site, endereco_log, endereco,
                             endereco_nr, bairro, cod_cidade, cep, fone1, contato1, usua_inclusao)
select v.cnpj, v.cnpj, v.bdu, v.site, 'AV', v.endereco, v.nr, v.bairro, c.codigo, v.cep, v.fone,
       v.contato, 'ADMIN'
  from (values
    ('60123456000170', '0001-PAB', 'SP-CENTRO', 'SÃO BENTO', '40', 'CENTRO', 'SÃO PAULO', 'SP', '01011000',
     '1155552100', 'PEDRO'),
    ('60123456000170', '0002-PAB', 'SP-AEROPORTO', 'WASHINGTON LUIS', '7000', 'CAMPO BELO', 'SÃO PAULO', 'SP',
     '04627000', '1155552200', 'LUCIA'),
    ('33987654000100', '0100-PAB', 'CPS-CENTRO', 'FRANCISCO GLICERIO', '900', 'CENTRO', 'CAMPINAS', 'SP',
     '13012000', '1935553100', 'RITA'))
    as v (cnpj, bdu, site, endereco, nr, bairro, cidade, uf, cep, fone, contato)
  join dbo.cidade c on c.descricao = v.cidade and c.sig_estado = v.uf;

-- Belo Horizonte issues the client company's dispatch notes in the client's own order series,
-- for every branch of its CNPJ root; Rio invoices the bank.
insert into dbo.grupoempresacliente (codigo, codigo_cnpj_cpf, ativa_radical, identificador, nr_proxima_fatura,
                                     tp_aplicand) values
  (2, '11222333000181', true, 'PEDIDO ACME', 1, true),
  (3, '60123456000170', false, 'MALOTE', 1, false);

insert into dbo.conteudo (ds_conteudo, exibe_awb, exibe_nd, exibe_coleta, tp_produto_perigoso, tp_inativo,
                          tp_exige_nf, usua_inclusao) values
  ('DOCUMENTOS', true, true, true, false, false, false, 'ADMIN'),
  ('ELETRONICOS', true, true, true, false, false, true, 'ADMIN'),
  ('MEDICAMENTOS', true, true, false, false, false, true, 'ADMIN'),
  ('BATERIAS DE LITIO', true, true, true, true, false, true, 'ADMIN'),
  ('AMOSTRAS', true, true, true, false, true, false, 'ADMIN'),
  ('MOVEIS', false, true, true, false, false, true, 'ADMIN');

insert into dbo.embalagem (ds_embalagem, ds_embalagem_ing, exibe_awb, exibe_nd, exibe_coleta, valor,
                           capacidade_kg, capacidade_m3) values
  ('ENVELOPE', 'ENVELOPE', true, true, true, 0, 1, 0.001),
  ('CAIXA', 'BOX', true, true, true, 0, 30, 0.1),
  ('PALETE', 'PALLET', true, true, true, 0, 1000, 1.5),
  ('TAMBOR', 'DRUM', true, true, false, 0, 200, 0.2),
  ('ENGRADADO', 'CRATE', false, true, true, 0, 500, 1.0);

insert into dbo.conteudo_embalagem (id_conteudo, id_embalagem)
select c.id_conteudo, e.id_embalagem
  from (values ('DOCUMENTOS', 'ENVELOPE'), ('ELETRONICOS', 'CAIXA'), ('ELETRONICOS', 'PALETE'),
               ('MEDICAMENTOS', 'CAIXA'), ('BATERIAS DE LITIO', 'TAMBOR'), ('MOVEIS', 'ENGRADADO'))
       as v (conteudo, embalagem)
  join dbo.conteudo c on c.ds_conteudo = v.conteudo
  join dbo.embalagem e on e.ds_embalagem = v.embalagem;

-- The client company ships electronics (in boxes only) and documents.
insert into dbo.cliente_conteudo (cod_cnpj_cpf, id_conteudo, exige_nf, exige_cubagem)
select '11222333000181', c.id_conteudo, c.ds_conteudo = 'ELETRONICOS', c.ds_conteudo = 'ELETRONICOS'
  from dbo.conteudo c where c.ds_conteudo in ('ELETRONICOS', 'DOCUMENTOS');
insert into dbo.cliente_conteudo_embalagem (cod_cnpj_cpf, id_conteudo, id_embalagem)
select '11222333000181', c.id_conteudo, e.id_embalagem
  from dbo.conteudo c, dbo.embalagem e where c.ds_conteudo = 'ELETRONICOS' and e.ds_embalagem = 'CAIXA';

-- Tariff models: the standard group "PAD" in every mode, and the client company's air model.
insert into dbo.taraereamod (sig_grupocliente, sequencia, descricao_modelo, padrao_cubagem, arredonda_volume) values
  ('PAD', 1, 'TARIFA AEREA PADRAO', '167', true),
  ('ACM', 1, 'TARIFA AEREA ACME', '200', true);
insert into dbo.tarrodmod (sig_grupocliente, sequencia, descricao_modelo, padrao_cubagem, arredonda_volume) values
  ('PAD', 1, 'TARIFA RODOVIARIA PADRAO', '300', true),
  ('ACM', 1, 'TARIFA RODOVIARIA ACME', '250', true);
insert into dbo.tarexpressamod (sig_grupocliente, sequencia, descricao_modelo, padrao_cubagem) values
  ('PAD', 1, 'TARIFA EXPRESSA PADRAO', '167');
insert into dbo.tarcorreiomod (sig_grupocliente, sequencia, descricao_modelo, padrao_cubagem, arredonda_volume) values
  ('PAD', 1, 'TARIFA FRACIONADA PADRAO', '167', true);

insert into dbo.servico (cd_cnpj_cpf, ds_servico, tp_servico, cd_servico, tp_tarifa, sig_tarifa, mod_tarifa,
                         tx_emergencia, trata_como_emergencia, desativa_tx_emergencia, usua_inclusao) values
  ('11222333000181', 'AEREO CONVENCIONAL ACME', 'CONV', 'ACM-01', 'A', 'ACM', 1, false, false, false, 'ADMIN'),
  ('11222333000181', 'AEREO EMERGENCIAL ACME', 'EMERG', 'ACM-02', 'A', 'ACM', 1, true, true, false, 'ADMIN'),
  ('11222333000181', 'RODOVIARIO ACME', 'ROD', 'ACM-03', 'R', 'ACM', 1, false, false, true, 'ADMIN'),
  ('60123456000170', 'MALOTE BANCARIO', 'MAL', 'BCO-01', 'C', 'PAD', 1, false, false, false, 'ADMIN');
