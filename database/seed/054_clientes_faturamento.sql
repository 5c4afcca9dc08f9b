-- How the demo clients are invoiced: the payment periodicities and consistency checks the
-- invoicing desk chooses from, the establishment types, the banks the company collects
-- through, and each client's flags, billing term, clerks, payer exceptions, banks and checks.
-- ACME's head office and its Belo Horizonte branch (billed to the head office) share one CNPJ
-- root, and with it the clerks and banks.

insert into dbo.tipo_itens (dom_id, itd_descricao) values
  (1, 'SEMANAL'),
  (1, 'DECENAL'),
  (1, 'QUINZENAL'),
  (1, 'MENSAL'),
  (1, 'À VISTA'),
  (3, 'CONFERE CNPJ DO PAGADOR NA NF'),
  (3, 'EXIGE COMPROVANTE DE ENTREGA BAIXADO'),
  (3, 'EXIGE NÚMERO DO PEDIDO NA ND'),
  (3, 'EXIGE CENTRO DE CUSTO NA ND'),
  (3, 'CONFERE VALOR DA NF COM O PEDIDO');

insert into dbo.cfop_estabelecimento (codigo, descricao) values
  (1, 'ESTABELECIMENTO INDUSTRIAL'),
  (2, 'ESTABELECIMENTO COMERCIAL'),
  (3, 'PRESTADOR DE SERVIÇO DE TRANSPORTE'),
  (4, 'PRESTADOR DE SERVIÇO DE COMUNICAÇÃO'),
  (5, 'PRODUTOR RURAL'),
  (6, 'NÃO CONTRIBUINTE');

insert into dbo.banco (sigla, banco, descricao, agencia, contacorrente) values
  ('BB', '001', 'BANCO DO BRASIL', '1234', '567890'),
  ('IT', '341', 'ITAU UNIBANCO', '0450', '123456'),
  ('BR', '237', 'BRADESCO', '2020', '778899'),
  ('SA', '033', 'SANTANDER', '3003', '445566'),
  ('CX', '104', 'CAIXA ECONOMICA FEDERAL', '0235', '998877');

-- Each bank's collection data, so that every demo bank writes its own remittance file.
update dbo.banco b
   set digito_agencia = v.dv_ag, contacorrente = v.conta, digito_conta = v.dv_conta, cod_emp_banco = v.convenio,
       cod_carteira = v.carteira, variacao_carteira = v.variacao, cod_transmissao = v.transmissao,
       especie_titulo = v.especie, cod_moeda = '09'
  from (values
    ('BB', '3', '567890', '1', '1234567', '17', '019', null, '02'),
    ('IT', null, '12345', '0', null, '109', null, null, '01'),
    ('BR', '7', '778899', '2', '4567890', '09', null, null, '02'),
    ('SA', '4', '445566', '7', '12345678', '1', null, '300300000123456', '02'),
    ('CX', '1', '998877', null, '123456', '14', null, null, '02')
  ) v (sigla, dv_ag, conta, dv_conta, convenio, carteira, variacao, transmissao, especie)
 where b.sigla = v.sigla;

-- Flags and term on the client rows (the row keeps a copy of its billing party's term).
update dbo.cliente c
   set exige_ctr = v.ctr, exige_cte = true, exige_fat_nf = v.nf, aceita_valor_acordado = v.acordado,
       exige_cc = v.cc, fatura_somente_entregue = v.entregue, exige_pre_fatura = v.prefatura,
       agrega_imposto_nf = v.nf, emite_inadimplente = false, tp_dia_corrido_prazo = v.corrido,
       cfop_estabelecimento = v.cfop, qt_nds_limite_por_fatura = v.qt_nds, vl_limite_por_fatura = v.limite,
       qtde_decimos_em_advalorem = 2, qt_decimos_pesos = 2
  from (values
    ('11222333000181', true, true, true, true, true, true, false, 1, 200, 500000.00),
    ('11222333000262', true, true, true, true, true, true, false, 1, 200, 500000.00),
    ('60123456000170', false, true, false, false, false, false, true, 2, 50, null),
    ('33987654000100', true, false, false, false, false, false, false, 2, null, 100000.00),
    ('12345678909', false, false, false, false, false, false, true, 6, 1, null))
    as v (cnpj, ctr, nf, acordado, cc, entregue, prefatura, corrido, cfop, qt_nds, limite)
 where c.codigo_cnpj_cpf = v.cnpj;

insert into dbo.cliente_prazo_fatura (codigo_cnpj_cpf, itm_id_prazo_pag, prazo_dias, prazo_fat)
select v.cnpj, t.itd_id, v.dias, v.prazo
  from (values
    ('11222333000181', 'QUINZENAL', '15 E 30', 28),
    ('60123456000170', 'MENSAL', '10', 30),
    ('33987654000100', 'SEMANAL', 'SEXTA', 14),
    ('12345678909', 'À VISTA', null, 0))
    as v (cnpj, periodicidade, dias, prazo)
  join dbo.tipo_itens t on t.dom_id = 1 and t.itd_descricao = v.periodicidade;

update dbo.cliente c
   set itm_id_prazo_pag = p.itm_id_prazo_pag, prazo_dias = p.prazo_dias, prazo_fat = p.prazo_fat
  from dbo.cliente_prazo_fatura p
 where p.codigo_cnpj_cpf = c.cod_cnpj_cpf_cob;

insert into dbo.cliente_faturista (codigo_cnpj_cpf, cod_grupoempresa, usuario) values
  ('11222333000181', 1, 'ADMIN'),
  ('60123456000170', 1, 'ADMIN');

-- The bank pays the freight of the shipments ACME sends it: those notes are not invoiced to it.
insert into dbo.cliente_pagador_excecao (codigo_cnpj_cpf, codigo_cnpj_cpf_excecao, aplica_nd, aplica_fatura,
                                         criterio_inverso) values
  ('11222333000181', '60123456000170', true, true, false),
  ('33987654000100', '12345678909', false, true, true);

insert into dbo.cliente_banco_fatura (codigo_cnpj_cpf, sig_banco, dt_hora, usuario) values
  ('11222333000181', 'IT', timestamp '2026-01-05 09:30', 'ADMIN'),
  ('11222333000181', 'BB', timestamp '2026-01-05 09:31', 'ADMIN'),
  ('60123456000170', 'BR', timestamp '2026-02-10 14:00', 'ADMIN'),
  ('33987654000100', 'SA', timestamp '2026-03-02 11:15', 'ADMIN'),
  ('12345678909', 'BB', timestamp '2026-03-02 11:20', 'ADMIN');

insert into dbo.cliente_consiste_faturamento (codigo_cnpj_cpf, itd_id)
select v.cnpj, t.itd_id
  from (values
    ('11222333000181', 'EXIGE NÚMERO DO PEDIDO NA ND'),
    ('11222333000181', 'EXIGE CENTRO DE CUSTO NA ND'),
    ('60123456000170', 'EXIGE COMPROVANTE DE ENTREGA BAIXADO'))
    as v (cnpj, descricao)
  join dbo.tipo_itens t on t.dom_id = 3 and t.itd_descricao = v.descricao;
