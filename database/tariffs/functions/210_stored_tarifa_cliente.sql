-- STORED_IAE_<TABLE> of the client tariff tables of the four modes: the parameters the screens
-- fill by name from their rows, handed to the workers of 200_tarifa_cliente.sql.

-- Aérea.
create function dbo.stored_iae_taraereamod(tipo varchar(1), sig_grupocliente varchar(3), sequencia integer,
  descricao_modelo varchar(80), padrao_cubagem varchar(3), desativar varchar(1), peso_real varchar(1),
  peso_real_inverso varchar(1), arredonda_volume boolean, aplica_qtpecas boolean,
  inout retornasiggrupo varchar(3) default null, inout retornaseqmodelo integer default null)
language sql as $$
  select * from tarifario.iae_modelo('taraerea', tipo, jsonb_build_object(
    'sig_grupocliente', sig_grupocliente,
    'sequencia', sequencia,
    'descricao_modelo', descricao_modelo,
    'padrao_cubagem', padrao_cubagem,
    'desativar', desativar,
    'peso_real', peso_real,
    'peso_real_inverso', peso_real_inverso,
    'arredonda_volume', arredonda_volume,
    'aplica_qtpecas', aplica_qtpecas))
$$;

create function dbo.stored_iae_taraereaorigem(tipo varchar(1), sig_grupocliente varchar(3), seq_modelo integer,
  sig_origem varchar(3), inout retornasiggrupo varchar(3) default null,
  inout retornaseqmodelo integer default null, inout retornasigorigem varchar(3) default null)
language sql as $$
  select t.retornasiggrupo, t.retornaseqmodelo, t.retornasigorigem
    from tarifario.iae_trecho('taraerea', tipo, sig_grupocliente, seq_modelo, sig_origem, null) t
$$;

create function dbo.stored_iae_taraereadestino(tipo varchar(1), sig_grupocliente varchar(3), seq_modelo integer,
  sig_origem varchar(3), sig_destino varchar(3), inout retornasiggrupo varchar(3) default null,
  inout retornaseqmodelo integer default null, inout retornasigorigem varchar(3) default null,
  inout retornasigdestino varchar(3) default null)
language sql as $$
  select * from tarifario.iae_trecho('taraerea', tipo, sig_grupocliente, seq_modelo, sig_origem,
                                     coalesce(sig_destino, ''))
$$;

create function dbo.stored_iae_taraereavigencia(tipo varchar(1), sig_grupocliente varchar(3), seq_modelo integer,
  sig_origem varchar(3), sig_destino varchar(3), vigencia date, exced_kilo numeric, taxa_min_faixa numeric,
  desc_faixa numeric, desc_advalorem numeric, desc_total numeric, desativar boolean, perc_acrescimo numeric,
  padrao_cubagem varchar(3),
  inout retornasiggrupo varchar(3) default null, inout retornaseqmodelo integer default null,
  inout retornasigorigem varchar(3) default null, inout retornasigdestino varchar(3) default null,
  inout retornavigencia date default null)
language sql as $$
  select t.retornasiggrupo, t.retornaseqmodelo, t.retornasigorigem, t.retornasigdestino, t.retornavigencia
    from tarifario.iae_vigencia('taraerea', tipo, jsonb_build_object(
    'sig_grupocliente', sig_grupocliente,
    'seq_modelo', seq_modelo,
    'sig_origem', sig_origem,
    'sig_destino', sig_destino,
    'vigencia', vigencia,
    'exced_kilo', exced_kilo,
    'taxa_min_faixa', taxa_min_faixa,
    'desc_faixa', desc_faixa,
    'desc_advalorem', desc_advalorem,
    'desc_total', desc_total,
    'desativar', desativar,
    'perc_acrescimo', perc_acrescimo,
    'padrao_cubagem', padrao_cubagem)) t
$$;

create function dbo.stored_iae_taraereapeso(tipo varchar(1), sig_grupocliente varchar(3), seq_modelo integer,
  sig_origem varchar(3), sig_destino varchar(3), vigencia date, sequencia integer, peso_de numeric,
  peso_ate numeric, valor numeric, desconto numeric, valor_fixo varchar(3), tarifa_adicional numeric,
  taxa_minima numeric default null,
  inout retornasiggrupo varchar(3) default null, inout retornaseqmodelo integer default null,
  inout retornasigorigem varchar(3) default null, inout retornasigdestino varchar(3) default null,
  inout retornavigencia date default null, inout retornaseqpeso integer default null)
language sql as $$
  select t.retornasiggrupo, t.retornaseqmodelo, t.retornasigorigem, t.retornasigdestino, t.retornavigencia,
         t.retornaseqpeso
    from tarifario.iae_peso('taraerea', tipo, jsonb_build_object(
    'sig_grupocliente', sig_grupocliente,
    'seq_modelo', seq_modelo,
    'sig_origem', sig_origem,
    'sig_destino', sig_destino,
    'vigencia', vigencia,
    'sequencia', sequencia,
    'peso_de', peso_de,
    'peso_ate', peso_ate,
    'valor', valor,
    'desconto', desconto,
    'valor_fixo', valor_fixo,
    'tarifa_adicional', tarifa_adicional,
    'taxa_minima', taxa_minima)) t
$$;

create function dbo.stored_iae_taraereamodpesorealexcecao(tipo varchar(1), sig_grupocliente varchar(3),
  mod_tarifa integer, uf varchar(2), inout ret_sig_grupocliente varchar(3) default null,
  inout ret_mod_tarifa integer default null)
language sql as $$
  select * from tarifario.iae_excecao_peso_real('taraerea', tipo, sig_grupocliente, mod_tarifa, uf)
$$;

-- Rodoviária.
create function dbo.stored_iae_tarrodmod(tipo varchar(1), sig_grupocliente varchar(3), sequencia integer,
  descricao_modelo varchar(80), padrao_cubagem varchar(3), desativar varchar(1), peso_real varchar(1),
  peso_real_inverso varchar(1), arredonda_volume boolean, aplica_qtpecas boolean,
  tp_class_veiculo boolean,
  inout retornasiggrupo varchar(3) default null, inout retornaseqmodelo integer default null)
language sql as $$
  select * from tarifario.iae_modelo('tarrod', tipo, jsonb_build_object(
    'sig_grupocliente', sig_grupocliente,
    'sequencia', sequencia,
    'descricao_modelo', descricao_modelo,
    'padrao_cubagem', padrao_cubagem,
    'desativar', desativar,
    'peso_real', peso_real,
    'peso_real_inverso', peso_real_inverso,
    'arredonda_volume', arredonda_volume,
    'aplica_qtpecas', aplica_qtpecas,
    'tp_class_veiculo', tp_class_veiculo))
$$;

create function dbo.stored_iae_tarrodorigem(tipo varchar(1), sig_grupocliente varchar(3), seq_modelo integer,
  sig_origem varchar(3), inout retornasiggrupo varchar(3) default null,
  inout retornaseqmodelo integer default null, inout retornasigorigem varchar(3) default null)
language sql as $$
  select t.retornasiggrupo, t.retornaseqmodelo, t.retornasigorigem
    from tarifario.iae_trecho('tarrod', tipo, sig_grupocliente, seq_modelo, sig_origem, null) t
$$;

create function dbo.stored_iae_tarroddestino(tipo varchar(1), sig_grupocliente varchar(3), seq_modelo integer,
  sig_origem varchar(3), sig_destino varchar(3), inout retornasiggrupo varchar(3) default null,
  inout retornaseqmodelo integer default null, inout retornasigorigem varchar(3) default null,
  inout retornasigdestino varchar(3) default null)
language sql as $$
  select * from tarifario.iae_trecho('tarrod', tipo, sig_grupocliente, seq_modelo, sig_origem,
                                     coalesce(sig_destino, ''))
$$;

create function dbo.stored_iae_tarrodvigencia(tipo varchar(1), sig_grupocliente varchar(3), seq_modelo integer,
  sig_origem varchar(3), sig_destino varchar(3), vigencia date, exced_kilo numeric, taxa_min_faixa numeric,
  desc_faixa numeric, desc_advalorem numeric, desc_total numeric, desativar boolean, perc_acrescimo numeric,
  padrao_cubagem varchar(3),
  inout retornasiggrupo varchar(3) default null, inout retornaseqmodelo integer default null,
  inout retornasigorigem varchar(3) default null, inout retornasigdestino varchar(3) default null,
  inout retornavigencia date default null)
language sql as $$
  select t.retornasiggrupo, t.retornaseqmodelo, t.retornasigorigem, t.retornasigdestino, t.retornavigencia
    from tarifario.iae_vigencia('tarrod', tipo, jsonb_build_object(
    'sig_grupocliente', sig_grupocliente,
    'seq_modelo', seq_modelo,
    'sig_origem', sig_origem,
    'sig_destino', sig_destino,
    'vigencia', vigencia,
    'exced_kilo', exced_kilo,
    'taxa_min_faixa', taxa_min_faixa,
    'desc_faixa', desc_faixa,
    'desc_advalorem', desc_advalorem,
    'desc_total', desc_total,
    'desativar', desativar,
    'perc_acrescimo', perc_acrescimo,
    'padrao_cubagem', padrao_cubagem)) t
$$;

-- The minimum charge and the additional tariff keep their decimals.
create function dbo.stored_iae_tarrodpeso(tipo varchar(1), sig_grupocliente varchar(3), seq_modelo integer,
  sig_origem varchar(3), sig_destino varchar(3), vigencia date, sequencia integer, peso_de numeric,
  peso_ate numeric, valor numeric, desconto numeric, valor_fixo varchar(3), tarifa_adicional numeric,
  taxa_minima numeric default null, sig_veiculo_classificacao varchar(5) default null,
  inout retornasiggrupo varchar(3) default null, inout retornaseqmodelo integer default null,
  inout retornasigorigem varchar(3) default null, inout retornasigdestino varchar(3) default null,
  inout retornavigencia date default null, inout retornaseqpeso integer default null)
language sql as $$
  select t.retornasiggrupo, t.retornaseqmodelo, t.retornasigorigem, t.retornasigdestino, t.retornavigencia,
         t.retornaseqpeso
    from tarifario.iae_peso('tarrod', tipo, jsonb_build_object(
    'sig_grupocliente', sig_grupocliente,
    'seq_modelo', seq_modelo,
    'sig_origem', sig_origem,
    'sig_destino', sig_destino,
    'vigencia', vigencia,
    'sequencia', sequencia,
    'peso_de', peso_de,
    'peso_ate', peso_ate,
    'valor', valor,
    'desconto', desconto,
    'valor_fixo', valor_fixo,
    'tarifa_adicional', tarifa_adicional,
    'taxa_minima', taxa_minima,
    'sig_veiculo_classificacao', sig_veiculo_classificacao)) t
$$;

create function dbo.stored_iae_tarrodmodpesorealexcecao(tipo varchar(1), sig_grupocliente varchar(3),
  mod_tarifa integer, uf varchar(2), inout ret_sig_grupocliente varchar(3) default null,
  inout ret_mod_tarifa integer default null)
language sql as $$
  select * from tarifario.iae_excecao_peso_real('tarrod', tipo, sig_grupocliente, mod_tarifa, uf)
$$;

-- Expressa.
create function dbo.stored_iae_tarexpressamod(tipo varchar(1), sig_grupocliente varchar(3), sequencia integer,
  descricao_modelo varchar(80), padrao_cubagem varchar(3), desativar varchar(1), peso_real varchar(1),
  peso_real_inverso varchar(1), arredonda_volume boolean, aplica_qtpecas boolean,
  inout retornasiggrupo varchar(3) default null, inout retornaseqmodelo integer default null)
language sql as $$
  select * from tarifario.iae_modelo('tarexpressa', tipo, jsonb_build_object(
    'sig_grupocliente', sig_grupocliente,
    'sequencia', sequencia,
    'descricao_modelo', descricao_modelo,
    'padrao_cubagem', padrao_cubagem,
    'desativar', desativar,
    'peso_real', peso_real,
    'peso_real_inverso', peso_real_inverso,
    'arredonda_volume', arredonda_volume,
    'aplica_qtpecas', aplica_qtpecas))
$$;

create function dbo.stored_iae_tarexpressaorigem(tipo varchar(1), sig_grupocliente varchar(3), seq_modelo integer,
  sig_origem varchar(3), inout retornasiggrupo varchar(3) default null,
  inout retornaseqmodelo integer default null, inout retornasigorigem varchar(3) default null)
language sql as $$
  select t.retornasiggrupo, t.retornaseqmodelo, t.retornasigorigem
    from tarifario.iae_trecho('tarexpressa', tipo, sig_grupocliente, seq_modelo, sig_origem, null) t
$$;

create function dbo.stored_iae_tarexpressadestino(tipo varchar(1), sig_grupocliente varchar(3), seq_modelo integer,
  sig_origem varchar(3), sig_destino varchar(3), inout retornasiggrupo varchar(3) default null,
  inout retornaseqmodelo integer default null, inout retornasigorigem varchar(3) default null,
  inout retornasigdestino varchar(3) default null)
language sql as $$
  select * from tarifario.iae_trecho('tarexpressa', tipo, sig_grupocliente, seq_modelo, sig_origem,
                                     coalesce(sig_destino, ''))
$$;

create function dbo.stored_iae_tarexpressavigencia(tipo varchar(1), sig_grupocliente varchar(3), seq_modelo integer,
  sig_origem varchar(3), sig_destino varchar(3), vigencia date, exced_kilo numeric, taxa_min_faixa numeric,
  desc_faixa numeric, desc_advalorem numeric, desc_total numeric, desativar boolean, perc_acrescimo numeric,
  padrao_cubagem varchar(3),
  inout retornasiggrupo varchar(3) default null, inout retornaseqmodelo integer default null,
  inout retornasigorigem varchar(3) default null, inout retornasigdestino varchar(3) default null,
  inout retornavigencia date default null)
language sql as $$
  select t.retornasiggrupo, t.retornaseqmodelo, t.retornasigorigem, t.retornasigdestino, t.retornavigencia
    from tarifario.iae_vigencia('tarexpressa', tipo, jsonb_build_object(
    'sig_grupocliente', sig_grupocliente,
    'seq_modelo', seq_modelo,
    'sig_origem', sig_origem,
    'sig_destino', sig_destino,
    'vigencia', vigencia,
    'exced_kilo', exced_kilo,
    'taxa_min_faixa', taxa_min_faixa,
    'desc_faixa', desc_faixa,
    'desc_advalorem', desc_advalorem,
    'desc_total', desc_total,
    'desativar', desativar,
    'perc_acrescimo', perc_acrescimo,
    'padrao_cubagem', padrao_cubagem)) t
$$;

-- The minimum charge and the additional tariff keep their decimals.
create function dbo.stored_iae_tarexpressapeso(tipo varchar(1), sig_grupocliente varchar(3), seq_modelo integer,
  sig_origem varchar(3), sig_destino varchar(3), vigencia date, sequencia integer, peso_de numeric,
  peso_ate numeric, valor numeric, desconto numeric, valor_fixo varchar(3), tarifa_adicional numeric,
  taxa_minima numeric default null,
  inout retornasiggrupo varchar(3) default null, inout retornaseqmodelo integer default null,
  inout retornasigorigem varchar(3) default null, inout retornasigdestino varchar(3) default null,
  inout retornavigencia date default null, inout retornaseqpeso integer default null)
language sql as $$
  select t.retornasiggrupo, t.retornaseqmodelo, t.retornasigorigem, t.retornasigdestino, t.retornavigencia,
         t.retornaseqpeso
    from tarifario.iae_peso('tarexpressa', tipo, jsonb_build_object(
    'sig_grupocliente', sig_grupocliente,
    'seq_modelo', seq_modelo,
    'sig_origem', sig_origem,
    'sig_destino', sig_destino,
    'vigencia', vigencia,
    'sequencia', sequencia,
    'peso_de', peso_de,
    'peso_ate', peso_ate,
    'valor', valor,
    'desconto', desconto,
    'valor_fixo', valor_fixo,
    'tarifa_adicional', tarifa_adicional,
    'taxa_minima', taxa_minima)) t
$$;

create function dbo.stored_iae_tarexpressamodpesorealexcecao(tipo varchar(1), sig_grupocliente varchar(3),
  mod_tarifa integer, uf varchar(2), inout ret_sig_grupocliente varchar(3) default null,
  inout ret_mod_tarifa integer default null)
language sql as $$
  select * from tarifario.iae_excecao_peso_real('tarexpressa', tipo, sig_grupocliente, mod_tarifa, uf)
$$;

-- Fracionada.
create function dbo.stored_iae_tarcorreiomod(tipo varchar(1), sig_grupocliente varchar(3), sequencia integer,
  descricao_modelo varchar(80), padrao_cubagem varchar(3), desativar varchar(1), peso_real varchar(1),
  peso_real_inverso varchar(1), arredonda_volume boolean, aplica_qtpecas boolean,
  inout retornasiggrupo varchar(3) default null, inout retornaseqmodelo integer default null)
language sql as $$
  select * from tarifario.iae_modelo('tarcorreio', tipo, jsonb_build_object(
    'sig_grupocliente', sig_grupocliente,
    'sequencia', sequencia,
    'descricao_modelo', descricao_modelo,
    'padrao_cubagem', padrao_cubagem,
    'desativar', desativar,
    'peso_real', peso_real,
    'peso_real_inverso', peso_real_inverso,
    'arredonda_volume', arredonda_volume,
    'aplica_qtpecas', aplica_qtpecas))
$$;

create function dbo.stored_iae_tarcorreioorigem(tipo varchar(1), sig_grupocliente varchar(3), seq_modelo integer,
  sig_origem varchar(3), inout retornasiggrupo varchar(3) default null,
  inout retornaseqmodelo integer default null, inout retornasigorigem varchar(3) default null)
language sql as $$
  select t.retornasiggrupo, t.retornaseqmodelo, t.retornasigorigem
    from tarifario.iae_trecho('tarcorreio', tipo, sig_grupocliente, seq_modelo, sig_origem, null) t
$$;

create function dbo.stored_iae_tarcorreiodestino(tipo varchar(1), sig_grupocliente varchar(3), seq_modelo integer,
  sig_origem varchar(3), sig_destino varchar(3), inout retornasiggrupo varchar(3) default null,
  inout retornaseqmodelo integer default null, inout retornasigorigem varchar(3) default null,
  inout retornasigdestino varchar(3) default null)
language sql as $$
  select * from tarifario.iae_trecho('tarcorreio', tipo, sig_grupocliente, seq_modelo, sig_origem,
                                     coalesce(sig_destino, ''))
$$;

-- The route-only mark `desativar_trecho` is kept with the validity (the screen shows it).
create function dbo.stored_iae_tarcorreiovigencia(tipo varchar(1), sig_grupocliente varchar(3), seq_modelo integer,
  sig_origem varchar(3), sig_destino varchar(3), vigencia date, localizacao varchar(1), exced_kilo numeric,
  taxa_min_faixa numeric, desc_faixa numeric, advalorem numeric, desc_total numeric, vl_sedex numeric,
  desativar boolean, calc_sedex boolean, perc_acrescimo numeric, aplica_origem_destino boolean,
  padrao_cubagem varchar(3), desativar_trecho boolean default null,
  inout retornasiggrupo varchar(3) default null, inout retornaseqmodelo integer default null,
  inout retornasigorigem varchar(3) default null, inout retornasigdestino varchar(3) default null,
  inout retornavigencia date default null, inout retornalocalizacao varchar(1) default null)
language sql as $$
  select * from tarifario.iae_vigencia('tarcorreio', tipo, jsonb_build_object(
    'sig_grupocliente', sig_grupocliente,
    'seq_modelo', seq_modelo,
    'sig_origem', sig_origem,
    'sig_destino', sig_destino,
    'vigencia', vigencia,
    'localizacao', localizacao,
    'exced_kilo', exced_kilo,
    'taxa_min_faixa', taxa_min_faixa,
    'desc_faixa', desc_faixa,
    'advalorem', advalorem,
    'desc_total', desc_total,
    'vl_sedex', vl_sedex,
    'desativar', desativar,
    'calc_sedex', calc_sedex,
    'perc_acrescimo', perc_acrescimo,
    'aplica_origem_destino', aplica_origem_destino,
    'padrao_cubagem', padrao_cubagem,
    'desativar_trecho', desativar_trecho))
$$;

create function dbo.stored_iae_tarcorreiopeso(tipo varchar(1), sig_grupocliente varchar(3), seq_modelo integer,
  sig_origem varchar(3), sig_destino varchar(3), vigencia date, localizacao varchar(1), sequencia integer,
  peso_de numeric, peso_ate numeric, valor numeric, desconto numeric, valor_fixo varchar(3),
  tarifa_adicional numeric, taxa_minima numeric default null,
  inout retornasiggrupo varchar(3) default null, inout retornaseqmodelo integer default null,
  inout retornasigorigem varchar(3) default null, inout retornasigdestino varchar(3) default null,
  inout retornavigencia date default null, inout retornaseqpeso integer default null,
  inout retornalocalizacao varchar(1) default null)
language sql as $$
  select * from tarifario.iae_peso('tarcorreio', tipo, jsonb_build_object(
    'sig_grupocliente', sig_grupocliente,
    'seq_modelo', seq_modelo,
    'sig_origem', sig_origem,
    'sig_destino', sig_destino,
    'vigencia', vigencia,
    'localizacao', localizacao,
    'sequencia', sequencia,
    'peso_de', peso_de,
    'peso_ate', peso_ate,
    'valor', valor,
    'desconto', desconto,
    'valor_fixo', valor_fixo,
    'tarifa_adicional', tarifa_adicional,
    'taxa_minima', taxa_minima))
$$;

create function dbo.stored_iae_tarcorreiomodpesorealexcecao(tipo varchar(1), sig_grupocliente varchar(3),
  mod_tarifa integer, uf varchar(2), inout ret_sig_grupocliente varchar(3) default null,
  inout ret_mod_tarifa integer default null)
language sql as $$
  select * from tarifario.iae_excecao_peso_real('tarcorreio', tipo, sig_grupocliente, mod_tarifa, uf)
$$;
