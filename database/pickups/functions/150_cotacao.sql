-- The save of a quotation and its cubage rows, and the search of a quotation by number.

-- Cubage rows of a quotation: "E" removes them all, "A" adds one (the next sequence when none is
-- given). The rows of an accepted quotation are not changed.
create function dbo.stored_iae_cotacao_cubagem(
  tipo varchar(1), cod_cotacao integer, cod_cnpj_cpf varchar(14), sequencia_cubagem integer, sig_cubagem varchar(2),
  peso_real numeric(19,4), comprimento integer, altura integer, largura integer, qtde_volume integer,
  padrao_cubagem varchar(3), tot_peso_cubado numeric(19,4), total_qtde_cub numeric(19,4), acao_web varchar(1),
  out retorna_sequencia_cubagem integer)
language plpgsql as $$
#variable_conflict use_variable
begin
  if exists (select 1 from dbo.cotacao_historico h
              where h.cod_cotacao = cod_cotacao and h.cod_cnpj_cpf = cod_cnpj_cpf and h.aceita = 1) then
    raise exception 'Cotação aceita pelo Cliente! Não é possível editá-la.';
  end if;
  if tipo = 'E' then
    delete from dbo.cotacao_cubagem c where c.cod_cotacao = cod_cotacao and c.cod_cnpj_cpf = cod_cnpj_cpf;
    return;
  end if;
  if tipo <> 'A' then
    raise exception 'Operação de cubagem inválida: %', tipo;
  end if;
  retorna_sequencia_cubagem := sequencia_cubagem;
  if coalesce(retorna_sequencia_cubagem, 0) <= 0 then
    select coalesce(max(c.sequencia_cubagem), 0) + 1 into retorna_sequencia_cubagem
      from dbo.cotacao_cubagem c where c.cod_cotacao = cod_cotacao and c.cod_cnpj_cpf = cod_cnpj_cpf;
  end if;
  insert into dbo.cotacao_cubagem (cod_cotacao, cod_cnpj_cpf, sequencia_cubagem, sig_cubagem, peso_real, comprimento,
                                   altura, largura, qtde_volume, padrao_cubagem, tot_peso_cubado, total_qtde_cub)
  values (cod_cotacao, cod_cnpj_cpf, retorna_sequencia_cubagem, nullif(btrim(sig_cubagem), ''), coalesce(peso_real, 0),
          coalesce(comprimento, 0), coalesce(altura, 0), coalesce(largura, 0), coalesce(qtde_volume, 0),
          coalesce(nullif(btrim(padrao_cubagem), ''), '167'), coalesce(tot_peso_cubado, 0), coalesce(total_qtde_cub, 0));
end;
$$;

-- Saves a quotation of the paying client cod_cnpj_cpf: number 0 takes the next number, any other
-- changes that quotation, which must be the same client's and not accepted. The header and the
-- cubage rows (`cubagens`, an array of rows named by column, in order) are written together: the
-- rows replace the stored ones. The user, his company group and the change stamps come from the
-- session, not from the caller; `usuario` and `data_hora` are kept in the signature for callers that
-- send them. A linked pick-up order must exist. The new or changed number comes back in
-- retorna_cod_cotacao.
create function dbo.stored_cotacao_historico(
  cod_cotacao integer, cod_cnpj_cpf varchar(14), data_hora timestamp, usuario varchar(10), cod_grupoempresa integer,
  sig_origem varchar(3), sig_destino varchar(3), tipo_tarifa varchar(1), sig_grupo_tarifa varchar(3),
  mod_grupo_tarifa integer, sig_gen_tarifa varchar(3), mod_gen_tarifa integer, localizacao varchar(1),
  peso_real numeric(19,4), peso_cubado numeric(19,4), peso_taxado numeric(19,4), qtde_vol integer,
  vl_declarado numeric(19,4), total_frete numeric(19,4),
  ad_valorem varchar(1), ad_valorem_vl numeric(19,4), coleta varchar(1), coleta_vl numeric(19,4),
  entrega varchar(1), entrega_vl numeric(19,4), despacho varchar(1), despacho_vl numeric(19,4),
  emergencia varchar(1), emergencia_vl numeric(19,4), redespacho varchar(1), redespacho_vl numeric(19,4),
  hot_situation varchar(1), hot_situation_vl numeric(19,4), suframa varchar(1), suframa_vl numeric(19,4),
  km_rodado_vl numeric(19,4), outros varchar(1), outros_vl numeric(19,4), desconto varchar(1),
  desconto_vl numeric(19,4), tarifa varchar(1), tarifa_vl numeric(19,4),
  acao_web varchar(1), observacao varchar(6000), aceita boolean,
  inout retorna_cod_cotacao integer, inout continuar varchar(1),
  cod_grupoempresa_coleta integer, numero_coleta integer, id_servico integer,
  embalagem_valor numeric(19,4), embalagem varchar(1), cif_fob varchar(1),
  cod_cid_origem integer, cod_cid_destino integer, loc_origem varchar(1),
  tp_conteudo varchar(20), tp_embalagem varchar(20), rem_cod_cnpj_cpf varchar(14), dest_cod_cnpj_cpf varchar(14),
  contato varchar(30), quant_pecas integer, acrescimo_valor numeric(19,4), tp_valor_informado boolean,
  cubagens jsonb)
language plpgsql as $$
#variable_conflict use_variable
declare
  cliente varchar(14) := btrim(coalesce(cod_cnpj_cpf, ''));
  numero integer := coalesce(cod_cotacao, 0);
  conta varchar(10) := left(dbo.getusuariosessao(), 10);
  grupo integer := coalesce((select i.cod_grupoempresa from dbo.identidade_sessao() i), cod_grupoempresa, 0);
  sigla varchar(3);
  salva record;
  linha jsonb;
  sequencia integer := 0;
  agora timestamp := localtimestamp;
begin
  if cliente = '' then
    raise exception 'Informe o CNPJ/CPF do Cliente!';
  end if;
  if (numero_coleta is null) <> (cod_grupoempresa_coleta is null) then
    raise exception 'Informe o grupo e o número da coleta.';
  end if;
  if numero_coleta is not null
     and not exists (select 1 from dbo.coleta c
                      where c.cod_grupoempresa = cod_grupoempresa_coleta and c.numero_coleta = numero_coleta) then
    raise exception 'Coleta % - % não cadastrada.', cod_grupoempresa_coleta, numero_coleta;
  end if;
  select g.sigla into sigla from dbo.grupoempresa g where g.codigo = grupo;

  if numero = 0 then
    loop
      numero := nextval('dbo.cotacao_historico_seq');
      exit when not exists (select 1 from dbo.cotacao_historico h where h.cod_cotacao = numero);
    end loop;
  else
    select h.cod_cnpj_cpf, h.aceita into salva from dbo.cotacao_historico h
     where h.cod_cotacao = numero and h.cod_cnpj_cpf = cliente for update;
    if not found then
      if exists (select 1 from dbo.cotacao_historico h where h.cod_cotacao = numero) then
        raise exception 'A cotação nº % é de outro cliente.', numero;
      end if;
      raise exception 'Cotação nº % não cadastrada.', numero;
    end if;
    if salva.aceita = 1 then
      raise exception 'Cotação aceita pelo Cliente! Não é possível editá-la.';
    end if;
  end if;

  -- The rows first: the accepted check of the rows looks at the quotation as it was.
  perform dbo.stored_iae_cotacao_cubagem('E', numero, cliente, null, null, null, null, null, null, null, null, null,
                                         null, 'N');
  for linha in select value from jsonb_array_elements(coalesce(cubagens, '[]')) loop
    sequencia := sequencia + 1;
    perform dbo.stored_iae_cotacao_cubagem('A', numero, cliente, sequencia, linha->>'sig_cubagem',
      (linha->>'peso_real')::numeric, (linha->>'comprimento')::integer, (linha->>'altura')::integer,
      (linha->>'largura')::integer, (linha->>'qtde_volume')::integer, linha->>'padrao_cubagem',
      (linha->>'tot_peso_cubado')::numeric, (linha->>'total_qtde_cub')::numeric, 'N');
  end loop;

  insert into dbo.cotacao_historico as h (
    sigla_grupo, cod_cotacao, cod_cnpj_cpf, data_hora, usuario, cod_grupoempresa, sig_destino, tipo_tarifa, sig_origem,
    sig_grupo_tarifa, mod_grupo_tarifa, sig_gen_tarifa, mod_gen_tarifa, localizacao, peso_real, peso_cubado,
    peso_taxado, qtde_vol, vl_declarado, total_frete, ad_valorem, coleta, entrega, despacho, emergencia, redespacho,
    hot_situation, suframa, outros, desconto, tarifa, ad_valorem_vl, coleta_vl, entrega_vl, despacho_vl,
    emergencia_vl, redespacho_vl, hot_situation_vl, suframa_vl, outros_vl, desconto_vl, tarifa_vl, km_rodado_vl,
    observacao, numero_coleta, cod_grupoempresa_coleta, aceita, contato, embalagem, embalagem_valor, cif_fob,
    id_servico, cod_cid_origem, cod_cid_destino, loc_origem, tp_conteudo, tp_embalagem, rem_cod_cnpj_cpf,
    dest_cod_cnpj_cpf, quant_pecas, acrescimo_valor, tp_valor_informado)
  values (
    coalesce(sigla, ''), numero, cliente, agora, conta, grupo, coalesce(sig_destino, ''),
    coalesce(tipo_tarifa, 'A'), coalesce(sig_origem, ''), coalesce(sig_grupo_tarifa, ''),
    coalesce(mod_grupo_tarifa, 0), coalesce(sig_gen_tarifa, ''), coalesce(mod_gen_tarifa, 0),
    coalesce(localizacao, 'C'), coalesce(peso_real, 0), coalesce(peso_cubado, 0), coalesce(peso_taxado, 0),
    coalesce(qtde_vol, 0), coalesce(vl_declarado, 0), coalesce(total_frete, 0),
    coalesce(ad_valorem, 'N'), coalesce(coleta, 'N'), coalesce(entrega, 'N'), coalesce(despacho, 'N'),
    coalesce(emergencia, 'N'), coalesce(redespacho, 'N'), coalesce(hot_situation, 'N'), coalesce(suframa, 'N'),
    coalesce(outros, 'N'), coalesce(desconto, 'N'), coalesce(tarifa, 'N'),
    coalesce(ad_valorem_vl, 0), coalesce(coleta_vl, 0), coalesce(entrega_vl, 0), coalesce(despacho_vl, 0),
    coalesce(emergencia_vl, 0), coalesce(redespacho_vl, 0), coalesce(hot_situation_vl, 0), coalesce(suframa_vl, 0),
    coalesce(outros_vl, 0), coalesce(desconto_vl, 0), coalesce(tarifa_vl, 0), coalesce(km_rodado_vl, 0),
    nullif(btrim(observacao), ''), numero_coleta, cod_grupoempresa_coleta, case when aceita then 1 else 0 end,
    nullif(btrim(contato), ''), coalesce(embalagem, 'N'), embalagem_valor, coalesce(cif_fob, 'C'),
    id_servico, cod_cid_origem, cod_cid_destino, loc_origem, tp_conteudo, tp_embalagem,
    nullif(btrim(rem_cod_cnpj_cpf), ''), nullif(btrim(dest_cod_cnpj_cpf), ''), quant_pecas,
    coalesce(acrescimo_valor, 0), coalesce(tp_valor_informado, false))
  on conflict on constraint cotacao_historico_pkey do update set
    data_hora = excluded.data_hora, sig_destino = excluded.sig_destino, tipo_tarifa = excluded.tipo_tarifa,
    sig_origem = excluded.sig_origem, sig_grupo_tarifa = excluded.sig_grupo_tarifa,
    mod_grupo_tarifa = excluded.mod_grupo_tarifa, sig_gen_tarifa = excluded.sig_gen_tarifa,
    mod_gen_tarifa = excluded.mod_gen_tarifa, localizacao = excluded.localizacao, peso_real = excluded.peso_real,
    peso_cubado = excluded.peso_cubado, peso_taxado = excluded.peso_taxado, qtde_vol = excluded.qtde_vol,
    vl_declarado = excluded.vl_declarado, total_frete = excluded.total_frete, ad_valorem = excluded.ad_valorem,
    coleta = excluded.coleta, entrega = excluded.entrega, despacho = excluded.despacho,
    emergencia = excluded.emergencia, redespacho = excluded.redespacho, hot_situation = excluded.hot_situation,
    suframa = excluded.suframa, outros = excluded.outros, desconto = excluded.desconto, tarifa = excluded.tarifa,
    ad_valorem_vl = excluded.ad_valorem_vl, coleta_vl = excluded.coleta_vl, entrega_vl = excluded.entrega_vl,
    despacho_vl = excluded.despacho_vl, emergencia_vl = excluded.emergencia_vl,
    redespacho_vl = excluded.redespacho_vl, hot_situation_vl = excluded.hot_situation_vl,
    suframa_vl = excluded.suframa_vl, outros_vl = excluded.outros_vl, desconto_vl = excluded.desconto_vl,
    tarifa_vl = excluded.tarifa_vl, km_rodado_vl = excluded.km_rodado_vl, observacao = excluded.observacao,
    numero_coleta = excluded.numero_coleta, cod_grupoempresa_coleta = excluded.cod_grupoempresa_coleta,
    aceita = excluded.aceita, contato = excluded.contato, embalagem = excluded.embalagem,
    embalagem_valor = excluded.embalagem_valor, cif_fob = excluded.cif_fob, cod_cid_origem = excluded.cod_cid_origem,
    cod_cid_destino = excluded.cod_cid_destino, loc_origem = excluded.loc_origem, tp_conteudo = excluded.tp_conteudo,
    tp_embalagem = excluded.tp_embalagem, rem_cod_cnpj_cpf = excluded.rem_cod_cnpj_cpf,
    dest_cod_cnpj_cpf = excluded.dest_cod_cnpj_cpf, quant_pecas = excluded.quant_pecas,
    acrescimo_valor = excluded.acrescimo_valor, tp_valor_informado = excluded.tp_valor_informado,
    dt_alteracao = excluded.data_hora, usua_alteracao = excluded.usuario;
  retorna_cod_cotacao := numero;
  continuar := 'S';
end;
$$;

-- A quotation by its number, with the names of its payer, sender and recipient.
create function dbo.stored_pesquisa_cotacao(cod_cotacao integer)
returns setof dbo.view_pesquisa_cotacao
language sql stable as $$
  select v.* from dbo.view_pesquisa_cotacao v where v.cod_cotacao = $1 order by v.cod_cnpj_cpf
$$;

-- A dispatch note saved with a pick-up order is issued from the quotations accepted into that
-- order: its rows in dbo.cotacao_notadespacho follow its pick-up and its freight.
create function dbo.liga_cotacao_nota_despacho()
returns trigger
language plpgsql as $$
begin
  delete from dbo.cotacao_notadespacho c
   where c.cod_grupoempresa = new.cod_grupoempresa and c.numero_nd = new.numero_nd
     and not exists (select 1 from dbo.cotacao_historico h
                      where h.cod_cotacao = c.cod_cotacao and h.cod_cnpj_cpf = c.cod_cnpj_cpf
                        and h.numero_coleta = new.cod_coleta and h.cod_grupoempresa_coleta = new.cod_grupoempresa_coleta);
  if new.cod_coleta is null or new.cod_grupoempresa_coleta is null then
    return null;
  end if;
  insert into dbo.cotacao_notadespacho (cod_cotacao, cod_cnpj_cpf, cod_grupoempresa, numero_nd, vl_frete)
  select h.cod_cotacao, h.cod_cnpj_cpf, new.cod_grupoempresa, new.numero_nd, coalesce(new.valor_tot_frete_nd, 0)
    from dbo.cotacao_historico h
   where h.numero_coleta = new.cod_coleta and h.cod_grupoempresa_coleta = new.cod_grupoempresa_coleta
  on conflict (cod_cotacao, cod_cnpj_cpf, cod_grupoempresa, numero_nd) do update set vl_frete = excluded.vl_frete;
  return null;
end;
$$;

create trigger nota_despacho_cotacao
  after insert or update of cod_grupoempresa_coleta, cod_coleta, valor_tot_frete_nd on dbo.nota_despacho
  for each row execute function dbo.liga_cotacao_nota_despacho();
