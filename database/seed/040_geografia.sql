-- Geography of a fresh install: the 27 states with their ICMS rates, the CT-e modes, the state
-- capitals and the main airports of the country with their airport codes, the postal register
-- of those localities, ISS rates, two agents and one stock location of each type.

insert into dbo.cte_modal (cd_modal, ds_modal) values
  ('01', 'RODOVIÁRIO'), ('02', 'AÉREO'), ('03', 'AQUAVIÁRIO'), ('04', 'FERROVIÁRIO'),
  ('05', 'DUTOVIÁRIO'), ('06', 'MULTIMODAL');

insert into dbo.estado (sigla, descricao, id_regiao, cd_serie_ibge, tp_modal_cte,
                        nc_aliquota, nc_base, ou_aliquota_aerea, ou_base_aerea, ou_aliquota_rod, ou_base_rod) values
  ('AC', 'ACRE', 1, 12, '02', 17, 100, 12, 100, 12, 100),
  ('AL', 'ALAGOAS', 2, 27, '02', 17, 100, 12, 100, 12, 100),
  ('AM', 'AMAZONAS', 1, 13, '02', 18, 100, 12, 100, 12, 100),
  ('AP', 'AMAPÁ', 1, 16, '02', 18, 100, 12, 100, 12, 100),
  ('BA', 'BAHIA', 2, 29, '02', 18, 100, 12, 100, 12, 100),
  ('CE', 'CEARÁ', 2, 23, '02', 18, 100, 12, 100, 12, 100),
  ('DF', 'DISTRITO FEDERAL', 3, 53, '02', 18, 100, 12, 100, 12, 100),
  ('ES', 'ESPÍRITO SANTO', 4, 32, '01', 17, 100, 12, 100, 12, 100),
  ('GO', 'GOIÁS', 3, 52, '01', 17, 100, 12, 100, 12, 100),
  ('MA', 'MARANHÃO', 2, 21, '02', 18, 100, 12, 100, 12, 100),
  ('MG', 'MINAS GERAIS', 4, 31, '01', 18, 100, 12, 100, 12, 100),
  ('MS', 'MATO GROSSO DO SUL', 3, 50, '01', 17, 100, 12, 100, 12, 100),
  ('MT', 'MATO GROSSO', 3, 51, '01', 17, 100, 12, 100, 12, 100),
  ('PA', 'PARÁ', 1, 15, '02', 17, 100, 12, 100, 12, 100),
  ('PB', 'PARAÍBA', 2, 25, '02', 18, 100, 12, 100, 12, 100),
  ('PE', 'PERNAMBUCO', 2, 26, '02', 18, 100, 12, 100, 12, 100),
  ('PI', 'PIAUÍ', 2, 22, '02', 18, 100, 12, 100, 12, 100),
  ('PR', 'PARANÁ', 5, 41, '01', 18, 100, 12, 100, 12, 100),
  ('RJ', 'RIO DE JANEIRO', 4, 33, '01', 20, 100, 12, 100, 12, 100),
  ('RN', 'RIO GRANDE DO NORTE', 2, 24, '02', 18, 100, 12, 100, 12, 100),
  ('RO', 'RONDÔNIA', 1, 11, '02', 17.5, 100, 12, 100, 12, 100),
  ('RR', 'RORAIMA', 1, 14, '02', 17, 100, 12, 100, 12, 100),
  ('RS', 'RIO GRANDE DO SUL', 5, 43, '01', 17, 100, 12, 100, 12, 100),
  ('SC', 'SANTA CATARINA', 5, 42, '01', 17, 100, 12, 100, 12, 100),
  ('SE', 'SERGIPE', 2, 28, '02', 18, 100, 12, 100, 12, 100),
  ('SP', 'SÃO PAULO', 4, 35, '01', 18, 100, 12, 100, 12, 100),
  ('TO', 'TOCANTINS', 1, 17, '02', 18, 100, 12, 100, 12, 100);

-- Interstate ICMS on transport: 7% from the South and South-East (Espírito Santo excepted)
-- to the North, North-East, Centre-West and Espírito Santo, 12% between the others; within a
-- state the state's own transport rate.
insert into dbo.estado_icms (sig_estado, sig_estado_dest, aliquota_aerea, base_aerea, nc_aliquota_aerea,
                             aliquota_rod, base_rod, nc_aliquota_rod, permite_cte)
select o.sigla, d.sigla, t.aliquota, 100, t.aliquota, t.aliquota, 100, t.aliquota, true
  from dbo.estado o
 cross join dbo.estado d
 cross join lateral (select case
          when o.sigla = d.sigla then 12
          when o.sigla in ('SP', 'RJ', 'MG', 'PR', 'SC', 'RS')
           and d.sigla not in ('SP', 'RJ', 'MG', 'PR', 'SC', 'RS') then 7
          else 12 end as aliquota) t;

insert into dbo.aliquota_iss (aliquota, codigo) values (2, 'ISS 2%'), (3, 'ISS 3%'), (5, 'ISS 5%');

insert into dbo.agente (sigla, nome) values
  ('AGN', 'AGENTE NORDESTE CARGAS LTDA'),
  ('AGS', 'AGENTE SUL TRANSPORTES LTDA');

insert into dbo.local_tipo (id_tp_local, ds_tp_local, cd_tp_local_vinculo) values
  (1, 'ARMAZÉM DE AGENTE', 'A'), (2, 'ESTOQUE EM CLIENTE', 'C'), (3, 'ARMAZÉM DE FILIAL', 'F');
insert into dbo.local (ds_local, id_tp_local) values
  ('ARMAZÉM AGENTE NORDESTE', 1), ('ESTOQUE CLIENTE CONSIGNADO', 2), ('ARMAZÉM SÃO PAULO', 3);

-- The capitals (São Paulo, Belo Horizonte and Rio de Janeiro are there already) and the
-- cities of the airports outside the capitals, with their IBGE codes.
insert into dbo.cidade (descricao, sig_estado, cd_ibge, localizacao)
select c.descricao, c.uf, c.ibge, c.localizacao
  from (values
    ('RIO BRANCO', 'AC', 1200401, 'C'), ('MACEIÓ', 'AL', 2704302, 'C'), ('MANAUS', 'AM', 1302603, 'C'),
    ('MACAPÁ', 'AP', 1600303, 'C'), ('SALVADOR', 'BA', 2927408, 'C'), ('FORTALEZA', 'CE', 2304400, 'C'),
    ('BRASÍLIA', 'DF', 5300108, 'C'), ('VITÓRIA', 'ES', 3205309, 'C'), ('GOIÂNIA', 'GO', 5208707, 'C'),
    ('SÃO LUÍS', 'MA', 2111300, 'C'), ('CAMPO GRANDE', 'MS', 5002704, 'C'), ('CUIABÁ', 'MT', 5103403, 'C'),
    ('BELÉM', 'PA', 1501402, 'C'), ('JOÃO PESSOA', 'PB', 2507507, 'C'), ('RECIFE', 'PE', 2611606, 'C'),
    ('TERESINA', 'PI', 2211001, 'C'), ('CURITIBA', 'PR', 4106902, 'C'), ('NATAL', 'RN', 2408102, 'C'),
    ('PORTO VELHO', 'RO', 1100205, 'C'), ('BOA VISTA', 'RR', 1400100, 'C'), ('PORTO ALEGRE', 'RS', 4314902, 'C'),
    ('FLORIANÓPOLIS', 'SC', 4205407, 'C'), ('ARACAJU', 'SE', 2800308, 'C'), ('PALMAS', 'TO', 1721000, 'C'),
    ('GUARULHOS', 'SP', 3518800, 'I'), ('CAMPINAS', 'SP', 3509502, 'I'), ('CONFINS', 'MG', 3117876, 'I'))
    as c (descricao, uf, ibge, localizacao)
 where not exists (select 1 from dbo.cidade x where x.descricao = c.descricao and x.sig_estado = c.uf);

update dbo.cidade c
   set cd_ibge = v.ibge, localizacao = 'C'
  from (values ('SÃO PAULO', 'SP', 3550308), ('BELO HORIZONTE', 'MG', 3106200),
               ('RIO DE JANEIRO', 'RJ', 3304557)) as v (descricao, uf, ibge)
 where c.descricao = v.descricao and c.sig_estado = v.uf;

-- The main airports: code, name, company group, city.
insert into dbo.siglaaerea (sigla, nome, cod_grupoempresa, sig_competencia, cod_cidade, usuario, dt_alteracao)
select a.sigla, a.nome, a.grupo, a.sigla, c.codigo, 'ADMIN', localtimestamp
  from (values
    ('GRU', 'AEROPORTO INTERNACIONAL DE GUARULHOS', 1, 'GUARULHOS', 'SP'),
    ('CGH', 'AEROPORTO DE CONGONHAS', 1, 'SÃO PAULO', 'SP'),
    ('VCP', 'AEROPORTO INTERNACIONAL DE VIRACOPOS', 1, 'CAMPINAS', 'SP'),
    ('CNF', 'AEROPORTO INTERNACIONAL DE CONFINS', 2, 'CONFINS', 'MG'),
    ('PLU', 'AEROPORTO DA PAMPULHA', 2, 'BELO HORIZONTE', 'MG'),
    ('GIG', 'AEROPORTO INTERNACIONAL DO GALEÃO', 3, 'RIO DE JANEIRO', 'RJ'),
    ('SDU', 'AEROPORTO SANTOS DUMONT', 3, 'RIO DE JANEIRO', 'RJ'),
    ('VIX', 'AEROPORTO DE VITÓRIA', 3, 'VITÓRIA', 'ES'),
    ('BSB', 'AEROPORTO INTERNACIONAL DE BRASÍLIA', 1, 'BRASÍLIA', 'DF'),
    ('GYN', 'AEROPORTO DE GOIÂNIA', 1, 'GOIÂNIA', 'GO'),
    ('CGB', 'AEROPORTO DE CUIABÁ', 1, 'CUIABÁ', 'MT'),
    ('CGR', 'AEROPORTO DE CAMPO GRANDE', 1, 'CAMPO GRANDE', 'MS'),
    ('CWB', 'AEROPORTO AFONSO PENA', 1, 'CURITIBA', 'PR'),
    ('FLN', 'AEROPORTO HERCÍLIO LUZ', 1, 'FLORIANÓPOLIS', 'SC'),
    ('POA', 'AEROPORTO SALGADO FILHO', 1, 'PORTO ALEGRE', 'RS'),
    ('SSA', 'AEROPORTO DE SALVADOR', 1, 'SALVADOR', 'BA'),
    ('AJU', 'AEROPORTO DE ARACAJU', 1, 'ARACAJU', 'SE'),
    ('MCZ', 'AEROPORTO ZUMBI DOS PALMARES', 1, 'MACEIÓ', 'AL'),
    ('REC', 'AEROPORTO DOS GUARARAPES', 1, 'RECIFE', 'PE'),
    ('JPA', 'AEROPORTO CASTRO PINTO', 1, 'JOÃO PESSOA', 'PB'),
    ('NAT', 'AEROPORTO DE NATAL', 1, 'NATAL', 'RN'),
    ('FOR', 'AEROPORTO PINTO MARTINS', 1, 'FORTALEZA', 'CE'),
    ('THE', 'AEROPORTO DE TERESINA', 1, 'TERESINA', 'PI'),
    ('SLZ', 'AEROPORTO DE SÃO LUÍS', 1, 'SÃO LUÍS', 'MA'),
    ('BEL', 'AEROPORTO INTERNACIONAL DE BELÉM', 1, 'BELÉM', 'PA'),
    ('MCP', 'AEROPORTO DE MACAPÁ', 1, 'MACAPÁ', 'AP'),
    ('MAO', 'AEROPORTO EDUARDO GOMES', 1, 'MANAUS', 'AM'),
    ('BVB', 'AEROPORTO DE BOA VISTA', 1, 'BOA VISTA', 'RR'),
    ('PVH', 'AEROPORTO DE PORTO VELHO', 1, 'PORTO VELHO', 'RO'),
    ('RBR', 'AEROPORTO DE RIO BRANCO', 1, 'RIO BRANCO', 'AC'),
    ('PMW', 'AEROPORTO DE PALMAS', 1, 'PALMAS', 'TO'))
    as a (sigla, nome, grupo, cidade, uf)
  join dbo.cidade c on c.descricao = a.cidade and c.sig_estado = a.uf;

-- Each city is served by the main airport of its place; São Paulo by Guarulhos, 25 km away.
update dbo.cidade c
   set sig_siglaaerea = s.sigla, km_base = 0
  from dbo.siglaaerea s
 where s.cod_cidade = c.codigo and s.sigla not in ('CGH', 'PLU', 'SDU');
update dbo.cidade c
   set sig_siglaaerea = 'GRU', sig_siglaaereaaux = 'CGH', km_base = 25, km_base_aux = 0
 where c.descricao = 'SÃO PAULO' and c.sig_estado = 'SP';
update dbo.cidade c set sig_siglaaereaaux = 'PLU', km_base_aux = 0
 where c.descricao = 'BELO HORIZONTE' and c.sig_estado = 'MG';
update dbo.cidade c set sig_siglaaerea = 'CNF', km_base = 38
 where c.descricao = 'BELO HORIZONTE' and c.sig_estado = 'MG';
update dbo.cidade c set sig_siglaaereaaux = 'SDU', km_base_aux = 0
 where c.descricao = 'RIO DE JANEIRO' and c.sig_estado = 'RJ';
-- Fernando de Noronha, an island reached through Recife: what goes there goes on by redispatch.
insert into dbo.cidade (descricao, sig_estado, cd_ibge, localizacao, redespacho, sig_siglaaerea, km_base)
select 'FERNANDO DE NORONHA', 'PE', 2605459, 'I', 'S', 'REC', 545
 where not exists (select 1 from dbo.cidade x where x.descricao = 'FERNANDO DE NORONHA' and x.sig_estado = 'PE');
update dbo.cidade c set usuario_alteracao = 'ADMIN', dt_alteracao = localtimestamp;

insert into dbo.cidade_competencia_km (cod_cidade, sig_competencia, km_rodado, trecho_fluvial, dt_inclusao,
                                       usua_inclusao)
select c.codigo, v.sigla, v.km, false, localtimestamp, 'ADMIN'
  from (values ('CAMPINAS', 'SP', 'GRU', 90), ('CAMPINAS', 'SP', 'CGH', 95)) as v (cidade, uf, sigla, km)
  join dbo.cidade c on c.descricao = v.cidade and c.sig_estado = v.uf;

insert into dbo.correios_localidade (nome, sig_estado, cd_ibge)
select c.descricao, c.sig_estado, c.cd_ibge from dbo.cidade c;

insert into dbo.siglaaerea_bin (sigla, id_local, cd_bin, usua_inclusao)
select 'GRU', l.id_local, 'GRU-A01', 'ADMIN' from dbo.local l where l.id_tp_local = 3;
