-- Record procedures, lists and lookup of the carriers and of their restrictions.

-- A carrier's texts are kept trimmed and in capitals (the CL-e mail in lower case); the columns
-- other screens keep and the stamps are carried over on a change; a carrier with air waybills
-- is not deleted.
create function dbo.valida_transportadora(tipo varchar, linha dbo.transportadora)
returns dbo.transportadora
language plpgsql as $$
declare
  atual dbo.transportadora;
begin
  linha.sigla := upper(btrim(linha.sigla));
  if tipo = 'E' then
    if exists (select 1 from dbo.awb a where a.sig_transportadora = linha.sigla) then
      raise exception using errcode = 'foreign_key_violation',
        message = 'Não é possível excluir pois existe(m) AWB(s) cadastrado(s) desta transportadora!';
    end if;
    return linha;
  end if;
  if coalesce(linha.sigla, '') = '' or coalesce(btrim(linha.nome), '') = '' then
    raise exception 'Preenchimento obrigatório dos campos em Vermelho.';
  end if;
  if linha.id_grupotransportadora is null then
    raise exception 'Informe o Grupo da Transportadora!';
  end if;
  linha.nome := upper(btrim(linha.nome));
  linha.insc_est := upper(btrim(linha.insc_est));
  linha.contacorrente := upper(btrim(linha.contacorrente));
  linha.iata := upper(btrim(linha.iata));
  linha.cod_rntrc := upper(btrim(linha.cod_rntrc));
  linha.cnpj := nullif(btrim(linha.cnpj), '');
  linha.email_cle := lower(btrim(linha.email_cle));
  linha.tipo_transp := coalesce(nullif(btrim(linha.tipo_transp), ''), 'A');
  if tipo = 'I' then
    linha.dt_inclusao := localtimestamp;
    linha.ds_usuainclusao := left(dbo.getusuariosessao(), 15);
    return linha;
  end if;
  select * into atual from dbo.transportadora t where t.sigla = linha.sigla;
  linha.carga_prioritaria := coalesce(atual.carga_prioritaria, false);
  linha.prox_numero := atual.prox_numero;
  linha.exibe_peso_cubado := coalesce(atual.exibe_peso_cubado, false);
  linha.consiste_nr := coalesce(atual.consiste_nr, false);
  linha.dt_inclusao := coalesce(atual.dt_inclusao, localtimestamp);
  linha.ds_usuainclusao := atual.ds_usuainclusao;
  linha.dt_alteracao := localtimestamp;
  linha.ds_usuaalteracao := left(dbo.getusuariosessao(), 15);
  return linha;
end;
$$;
do $$ begin
  perform dbo.cria_stored_iae('dbo.transportadora', 'retornasig', 'Transportadora',
                              array['carga_prioritaria', 'prox_numero', 'exibe_peso_cubado', 'consiste_nr',
                                    'dt_inclusao', 'ds_usuainclusao', 'dt_alteracao', 'ds_usuaalteracao']);
end $$;

-- The content rules of a carrier with the descriptions of content and packaging, as its list shows them.
create function dbo.gettransportadoraconteudo(sig_transp varchar(3))
returns table (sig_transportadora varchar(3), id_conteudo integer, id_seq integer, ds_conteudo varchar(20),
               ds_embalagem varchar(20), aceita_conteudo boolean, somente_emergencia boolean,
               somente_autorizado boolean, peso_ini numeric, peso_fim numeric, via varchar(3),
               usua_inclusao varchar(10), dh_inclusao timestamp)
language sql stable as $$
  select tc.sig_transportadora, tc.id_conteudo, tc.id_seq, c.ds_conteudo, e.ds_embalagem, tc.aceita_conteudo,
         tc.somente_emergencia, tc.somente_autorizado, tc.peso_ini, tc.peso_fim, tc.via, tc.usua_inclusao,
         tc.dh_inclusao
    from dbo.transportadora_conteudo tc
    left join dbo.conteudo c on c.id_conteudo = tc.id_conteudo
    left join dbo.embalagem e on e.id_embalagem = tc.id_embalagem
   where tc.sig_transportadora = upper(btrim(gettransportadoraconteudo.sig_transp))
   order by c.ds_conteudo, tc.id_seq
$$;

-- Adds ("I") or deletes ("E") a content rule of a carrier; a new rule takes the next sequence
-- of the carrier and content. The content must exist, the packaging too unless it is 0 (any).
create function dbo.stored_iae_transportadora_conteudo(
    tipo varchar(1), sig_transportadora varchar(3), id_conteudo integer, id_seq integer,
    peso_ini numeric(10, 2), peso_fim numeric(10, 2), aplica_segunda boolean, aplica_terca boolean,
    aplica_quarta boolean, aplica_quinta boolean, aplica_sexta boolean, aplica_sabado boolean,
    aplica_domingo boolean, somente_emergencia boolean, aplica_seguro_cia boolean, somente_autorizado boolean,
    aceita_conteudo boolean, via varchar(3), id_embalagem integer, dh_inclusao timestamp default null,
    usua_inclusao varchar(10) default null, session varchar(50) default null, acao_web varchar(1) default null,
    inout ret_sig_transportadora varchar(3) default null)
language plpgsql as $$
declare
  transp varchar(3) := upper(btrim(stored_iae_transportadora_conteudo.sig_transportadora));
begin
  if stored_iae_transportadora_conteudo.tipo = 'E' then
    delete from dbo.transportadora_conteudo t
     where t.sig_transportadora = transp and t.id_conteudo = stored_iae_transportadora_conteudo.id_conteudo
       and t.id_seq = stored_iae_transportadora_conteudo.id_seq;
  elsif stored_iae_transportadora_conteudo.tipo = 'I' then
    if not exists (select 1 from dbo.conteudo c where c.id_conteudo = stored_iae_transportadora_conteudo.id_conteudo) then
      raise exception 'Conteúdo não cadastrado.';
    end if;
    if coalesce(stored_iae_transportadora_conteudo.id_embalagem, 0) <> 0
       and not exists (select 1 from dbo.embalagem e where e.id_embalagem = stored_iae_transportadora_conteudo.id_embalagem) then
      raise exception 'Embalagem não cadastrada.';
    end if;
    if coalesce(stored_iae_transportadora_conteudo.peso_ini, 0) > coalesce(stored_iae_transportadora_conteudo.peso_fim, 99999) then
      raise exception 'O peso inicial é maior que o peso final.';
    end if;
    perform 1 from dbo.transportadora t where t.sigla = transp for update;
    insert into dbo.transportadora_conteudo as t
      (sig_transportadora, id_conteudo, id_seq, peso_ini, peso_fim, aplica_segunda, aplica_terca, aplica_quarta,
       aplica_quinta, aplica_sexta, aplica_sabado, aplica_domingo, somente_emergencia, aplica_seguro_cia,
       somente_autorizado, aceita_conteudo, via, id_embalagem, usua_inclusao)
    select transp, stored_iae_transportadora_conteudo.id_conteudo,
           coalesce((select max(x.id_seq) from dbo.transportadora_conteudo x
                      where x.sig_transportadora = transp
                        and x.id_conteudo = stored_iae_transportadora_conteudo.id_conteudo), 0) + 1,
           coalesce(stored_iae_transportadora_conteudo.peso_ini, 0),
           coalesce(stored_iae_transportadora_conteudo.peso_fim, 99999),
           coalesce(stored_iae_transportadora_conteudo.aplica_segunda, true),
           coalesce(stored_iae_transportadora_conteudo.aplica_terca, true),
           coalesce(stored_iae_transportadora_conteudo.aplica_quarta, true),
           coalesce(stored_iae_transportadora_conteudo.aplica_quinta, true),
           coalesce(stored_iae_transportadora_conteudo.aplica_sexta, true),
           coalesce(stored_iae_transportadora_conteudo.aplica_sabado, true),
           coalesce(stored_iae_transportadora_conteudo.aplica_domingo, true),
           coalesce(stored_iae_transportadora_conteudo.somente_emergencia, false),
           coalesce(stored_iae_transportadora_conteudo.aplica_seguro_cia, false),
           coalesce(stored_iae_transportadora_conteudo.somente_autorizado, false),
           coalesce(stored_iae_transportadora_conteudo.aceita_conteudo, false),
           coalesce(nullif(btrim(stored_iae_transportadora_conteudo.via), ''), '000'),
           coalesce(stored_iae_transportadora_conteudo.id_embalagem, 0),
           left(dbo.getusuariosessao(), 10);
  else
    raise exception 'Tipo de operação inválido: %.', stored_iae_transportadora_conteudo.tipo;
  end if;
  ret_sig_transportadora := transp;
end;
$$;

-- A client restriction of a carrier: "I" adds it, "A" changes only its rule (the client of a
-- saved restriction is kept), "E" deletes it with its routes.
create function dbo.stored_iae_transportadora_cliente_restricao(
    tipo varchar(1), id_transportadora_cliente_restricao integer, sig_transportadora varchar(3),
    cnpj_pagador varchar(14), id_cliente_comprovante_regra smallint, session varchar(50) default null,
    acao_web varchar(1) default null, inout ret_sig_transportadora varchar(3) default null)
language plpgsql as $$
declare
  id integer := stored_iae_transportadora_cliente_restricao.id_transportadora_cliente_restricao;
  usuario varchar(15) := left(dbo.getusuariosessao(), 15);
begin
  ret_sig_transportadora := upper(btrim(stored_iae_transportadora_cliente_restricao.sig_transportadora));
  if stored_iae_transportadora_cliente_restricao.tipo = 'I' then
    if coalesce(btrim(stored_iae_transportadora_cliente_restricao.cnpj_pagador), '') = '' then
      raise exception 'Informe o CNPJ / CPF do cliente.';
    end if;
    insert into dbo.transportadora_cliente_restricao
      (sig_transportadora, cnpj_pagador, id_cliente_comprovante_regra, usua_inclusao)
    values (ret_sig_transportadora, btrim(stored_iae_transportadora_cliente_restricao.cnpj_pagador),
            coalesce(stored_iae_transportadora_cliente_restricao.id_cliente_comprovante_regra, 0), usuario);
  elsif stored_iae_transportadora_cliente_restricao.tipo = 'A' then
    update dbo.transportadora_cliente_restricao r
       set id_cliente_comprovante_regra = coalesce(stored_iae_transportadora_cliente_restricao.id_cliente_comprovante_regra, 0),
           usua_alteracao = usuario, dt_alteracao = localtimestamp
     where r.id_transportadora_cliente_restricao = id;
    if not found then
      raise exception 'Restrição não cadastrada.';
    end if;
  elsif stored_iae_transportadora_cliente_restricao.tipo = 'E' then
    delete from dbo.transportadora_cliente_restricao r where r.id_transportadora_cliente_restricao = id;
  else
    raise exception 'Tipo de operação inválido: %.', stored_iae_transportadora_cliente_restricao.tipo;
  end if;
end;
$$;

-- A route of a client restriction: "I" adds it (both airport codes must exist), "E" deletes it.
create function dbo.stored_iae_transportadora_cliente_restricao_trecho(
    tipo varchar(1), id_transportadora_cliente_restricao integer, sig_origem varchar(3), sig_destino varchar(3),
    session varchar(50) default null, acao_web varchar(1) default null, inout ret_msg varchar(255) default null)
language plpgsql as $$
declare
  id integer := stored_iae_transportadora_cliente_restricao_trecho.id_transportadora_cliente_restricao;
  origem varchar(3) := upper(btrim(stored_iae_transportadora_cliente_restricao_trecho.sig_origem));
  destino varchar(3) := upper(btrim(stored_iae_transportadora_cliente_restricao_trecho.sig_destino));
begin
  ret_msg := null;
  if not exists (select 1 from dbo.transportadora_cliente_restricao r where r.id_transportadora_cliente_restricao = id) then
    raise exception 'Selecione a restrição do cliente.';
  end if;
  if stored_iae_transportadora_cliente_restricao_trecho.tipo = 'I' then
    if not exists (select 1 from dbo.siglaaerea s where s.sigla = origem)
       or not exists (select 1 from dbo.siglaaerea s where s.sigla = destino) then
      raise exception 'Informe a origem e o destino do trecho.';
    end if;
    insert into dbo.transportadora_cliente_restricao_trecho (id_transportadora_cliente_restricao, sig_origem,
                                                             sig_destino, usuario)
    values (id, origem, destino, left(dbo.getusuariosessao(), 15))
    on conflict do nothing;
    if not found then
      ret_msg := 'Trecho já cadastrado para este cliente.';
    end if;
  elsif stored_iae_transportadora_cliente_restricao_trecho.tipo = 'E' then
    delete from dbo.transportadora_cliente_restricao_trecho t
     where t.id_transportadora_cliente_restricao = id and t.sig_origem = origem and t.sig_destino = destino;
  else
    raise exception 'Tipo de operação inválido: %.', stored_iae_transportadora_cliente_restricao_trecho.tipo;
  end if;
end;
$$;

-- The services restricted per client of a carrier, with the client's name.
create function dbo.gettransportadoraclienterestricaoservico(sig_transportadora varchar(3))
returns table (id_seq integer, sig_transportadora varchar(3), cnpj_pagador varchar(15), nome varchar,
               id_servico integer, usua_inclusao varchar(15), dt_inclusao timestamp)
language sql stable as $$
  select s.id_seq, s.sig_transportadora, s.cnpj_pagador, c.nome::varchar, s.id_servico, s.usua_inclusao, s.dt_inclusao
    from dbo.transportadora_cliente_restricao_servico s
    left join dbo.cliente c on c.codigo_cnpj_cpf = s.cnpj_pagador
   where s.sig_transportadora = upper(btrim(gettransportadoraclienterestricaoservico.sig_transportadora))
   order by s.cnpj_pagador, s.id_servico
$$;

-- A service of a client that the carrier must not carry: "I" adds it, "E" deletes the row.
create function dbo.stored_iae_transportadora_cliente_restricao_servico(
    tipo varchar(1), id_seq integer, sig_transportadora varchar(3), cnpj_pagador varchar(15), id_servico integer,
    session varchar(50) default null, acao_web varchar(1) default null, inout retmsg varchar(255) default null)
language plpgsql as $$
begin
  retmsg := null;
  if stored_iae_transportadora_cliente_restricao_servico.tipo = 'I' then
    if not exists (select 1 from dbo.servico s
                    where s.id_servico = stored_iae_transportadora_cliente_restricao_servico.id_servico
                      and s.cd_cnpj_cpf = btrim(stored_iae_transportadora_cliente_restricao_servico.cnpj_pagador)) then
      raise exception 'Selecione um serviço do cliente.';
    end if;
    insert into dbo.transportadora_cliente_restricao_servico (sig_transportadora, cnpj_pagador, id_servico,
                                                              usua_inclusao)
    values (upper(btrim(stored_iae_transportadora_cliente_restricao_servico.sig_transportadora)),
            btrim(stored_iae_transportadora_cliente_restricao_servico.cnpj_pagador),
            stored_iae_transportadora_cliente_restricao_servico.id_servico, left(dbo.getusuariosessao(), 15))
    on conflict do nothing;
    if not found then
      retmsg := 'Serviço já restrito para este cliente.';
    end if;
  elsif stored_iae_transportadora_cliente_restricao_servico.tipo = 'E' then
    delete from dbo.transportadora_cliente_restricao_servico s
     where s.id_seq = stored_iae_transportadora_cliente_restricao_servico.id_seq;
  else
    raise exception 'Tipo de operação inválido: %.', stored_iae_transportadora_cliente_restricao_servico.tipo;
  end if;
end;
$$;

create function dbo.valida_transportadora_excecao_tipo_embarque(tipo varchar, linha dbo.transportadora_excecao_tipo_embarque)
returns dbo.transportadora_excecao_tipo_embarque
language plpgsql as $$
begin
  if tipo = 'E' then
    return linha;
  end if;
  linha.sig_origem := upper(btrim(linha.sig_origem));
  linha.sig_destino := upper(btrim(linha.sig_destino));
  if not exists (select 1 from dbo.siglaaerea s where s.sigla = linha.sig_origem)
     or not exists (select 1 from dbo.siglaaerea s where s.sigla = linha.sig_destino) then
    raise exception 'Informe a origem e o destino da exceção.';
  end if;
  linha.usuario_inclusao := left(dbo.getusuariosessao(), 10);
  linha.dt_inclusao := localtimestamp;
  return linha;
end;
$$;
do $$ begin
  perform dbo.cria_stored_iae('dbo.transportadora_excecao_tipo_embarque', 'ret_id', 'Exceção de tipo de embarque',
                              array['usuario_inclusao', 'dt_inclusao']);
end $$;
