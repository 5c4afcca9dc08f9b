-- A pick-up received at the warehouse with the NF-e its sender issued, so that the check-in has
-- something to count on a fresh install; the administrator's web account (its label port is
-- written at login).
insert into dbo.senha_internet (usuario, grupo_empresa) values ('ADMIN', 1);

insert into dbo.coleta (cod_grupoempresa, numero_coleta, status, emergencia, cod_cnpj_cpf_remetente,
                        cod_cnpj_cpf_destinatario, nome_destinatario, sig_dest_aerea, data_hora_para_coleta,
                        data_hora_emissao, conteudo, embalagem, pagador, volume_total)
values (1, 9001, 'L', 'N', '11222333000181', '11222333000262', 'ACME COMPONENTES - FILIAL BH',
        'CNF', localtimestamp(0), localtimestamp(0), 'ELETRONICOS', 'CAIXA', 'C', 9);

insert into nfe.tbdimportanfe (cd_danfe, numero_nf, serie_nf, dt_emissao, valor_nf)
select k.chave, ltrim(substr(k.chave, 26, 9), '0'), '1', current_date, k.valor
  from (values ('35261211222333000181550010000123451000123458', 1500.00),
               ('35261211222333000181550010000123461000123463', 820.50),
               ('35261211222333000181550010000123471000123469', 310.00)) k (chave, valor);
insert into nfe.tbdimportanfe_participante (cd_danfe, tipo, cnpj, ie, nome, endereco, endnr, bairro, cidade, estado, cep)
select n.cd_danfe, p.tipo, p.cnpj, 'ISENTO', p.nome, p.endereco, p.nr, p.bairro, p.cidade, p.uf, p.cep
  from nfe.tbdimportanfe n
 cross join (values ('E', '11222333000181', 'ACME COMPONENTES ELETRONICOS LTDA', 'DAS INDUSTRIAS', '1500', 'JARDIM',
                     'SAO PAULO', 'SP', '04001000'),
                    ('D', '11222333000262', 'ACME COMPONENTES ELETRONICOS LTDA - FILIAL BH', 'DO CONTORNO', '200',
                     'CENTRO', 'BELO HORIZONTE', 'MG', '30110000')) p (tipo, cnpj, nome, endereco, nr, bairro, cidade, uf, cep)
 where n.cd_danfe like '352612112223330001815500100001234_1%';
insert into nfe.tbdimportanfecub (cd_danfe, peso_real, comprimento, altura, largura, qtde_volume)
select n.cd_danfe, 10, 40, 30, 30, 3 from nfe.tbdimportanfe n
 where n.cd_danfe like '352612112223330001815500100001234_1%';

-- The unitizer's spreadsheets in the report catalogue.
insert into dbo.config_relatorio (id_relatorio, ds_relatorio, filtro, comando, parametros, template, cell_cb, cell_cs)
values
  (2201, 'Planilha de Unitizacao', 'ARMAZEM', 'dbo.stored_planilha_unitizador',
   'DT_INI:date,DT_FIM:date,ID_UNITIZADOR:integer', 'PlanUnitizador.xlsx', 'A1', 'A3'),
  (2202, 'BORDERO DE  UNITIZACAO', 'ARMAZEM', 'dbo.stored_planilha_bordero_unitizador',
   'DT_INI:date,DT_FIM:date,ID_UNITIZADOR:integer', 'PlanBorderoUnitizador.xlsx', 'B1', 'A3');
