-- The occurrence files over the dispatch bench's notes: a shipper of the root 78999000 with a
-- month of 10,000 notes, one NF each, each delivered and with an incident (20,000 NF
-- occurrences), an occurrence record that receives the mailbox's replies, and 5,000,000 rows of
-- cargo history of 2,500,000 other notes of the last years.

-- @part ocoren_embarcador
-- @done select exists (select 1 from dbo.nota_despacho where rem_cod_cnpj_cpf = '78999000000100')
insert into dbo.ocorrencia (cod_ocorrencia, descricao) values (60, 'AVARIA BENCH') on conflict do nothing;
insert into dbo.codocorrencia (codigo, texto, tp_providencia, inativo) values ('60', 'AVARIA', 'N', 0)
  on conflict (codigo) do nothing;
insert into dbo.cliente (codigo_cnpj_cpf, nome, endereco, cep, cod_cidade)
select '78999000000100', 'EMBARCADOR OCOREN', 'RUA BENCH 1', '01001000', min(c.codigo) from dbo.cidade c
on conflict do nothing;
alter table dbo.nota_despacho disable trigger user;
insert into dbo.nota_despacho (cod_grupoempresa, numero_nd, status, rem_cod_cnpj_cpf, rem_nome, dest_cod_cnpj_cpf,
  dest_nome, dest_cidade, dest_estado, data_emissao, ext_data_entrega_realizada, ext_recebedor)
select 1, 95000000 + i, 'E', '78999000000100', 'EMBARCADOR OCOREN', '12345678000195', 'DESTINATARIO ' || i,
       'BELO HORIZONTE', 'MG', date_trunc('month', localtimestamp) + make_interval(secs => i * 60),
       date_trunc('month', localtimestamp) + make_interval(secs => i * 60 + 7200), 'RECEBEDOR ' || i
  from generate_series(1, 10000) i;
alter table dbo.nota_despacho enable trigger user;
insert into dbo.nota_despacho_notafiscal (cod_grupoempresa, numero_nd, sequencia_notafiscal, numero_notafiscal,
  valor_notafiscal, data_notafiscal)
select 1, 95000000 + i, 1, lpad((700000 + i)::text, 7, '0'), 150, current_date from generate_series(1, 10000) i;
insert into dbo.historico_carga (tipo, cod_grupoempresa, numero, data_hora, cod_ocorrencia, observacao)
select 'E', 1, 95000000 + i, date_trunc('month', localtimestamp) + make_interval(secs => i * 60 + 3600), 60,
       'AVARIA NA DESCARGA'
  from generate_series(1, 10000) i;
insert into dbo.romaneio (cod_grp_emp_origem, numero_seq, tp_rol, emissao) values (1, 95000001, 'O', localtimestamp);
insert into dbo.romaneioitem (cod_grp_emp_origem, numero_seq, num_item, num_doc, tipo_doc, cod_grupoempresa_doc,
  codigo_ocorr) values (1, 95000001, 1, '95000001', 'E', 1, '60');

-- @part historico_5m
-- @done select count(*) >= 5000000 from dbo.historico_carga
insert into dbo.historico_carga (tipo, cod_grupoempresa, numero, data_hora, cod_ocorrencia)
select 'E', 1 + i % 3, 1000000 + i / 2, timestamp '2022-01-01' + make_interval(mins => i), 27 + i % 3
  from generate_series(1, 5000000) i;
