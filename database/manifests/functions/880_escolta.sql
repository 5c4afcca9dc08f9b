-- Escorts: the record procedures of the escort, its companies and its dispatch notes, the
-- settlement, and the totals of the notes covered.
-- Statuses (dbo.escolta_status): 1 included, 2 settled, 3 with notes, 4 cancelled. A settled or
-- cancelled escort is no longer changed and takes no notes. Every stamp names the session's user.

create function dbo.stored_iae_escolta_empresa(
  tipo varchar(1), sig_empresa varchar(3), ds_empresa varchar(100), dt_inclusao timestamp,
  usuario_inclusao varchar(10), dt_alteracao timestamp, usuario_alteracao varchar(10),
  inout ret_sig_empresa varchar(3))
language plpgsql as $$
declare
  sigla varchar(3) := upper(btrim(stored_iae_escolta_empresa.sig_empresa));
  nome varchar(100) := upper(btrim(stored_iae_escolta_empresa.ds_empresa));
begin
  perform dbo.exige_usuario();
  if tipo in ('I', 'A') and (coalesce(sigla, '') = '' or coalesce(nome, '') = '') then
    raise exception 'Preenchimento obrigatório dos campos em Vermelho.';
  end if;
  if tipo = 'I' then
    if exists (select 1 from dbo.escolta_empresa e where e.sig_empresa = sigla) then
      raise exception 'Empresa de Escolta % já cadastrada.', sigla;
    end if;
    insert into dbo.escolta_empresa (sig_empresa, ds_empresa, dt_inclusao, usuario_inclusao)
    values (sigla, nome, localtimestamp(0), dbo.usuario_carimbo(stored_iae_escolta_empresa.usuario_inclusao));
  elsif tipo = 'A' then
    update dbo.escolta_empresa e
       set ds_empresa = nome, dt_alteracao = localtimestamp(0), usuario_alteracao = dbo.usuario_carimbo(stored_iae_escolta_empresa.usuario_alteracao)
     where e.sig_empresa = sigla;
    if not found then
      raise exception 'Empresa de Escolta não cadastrada.';
    end if;
  elsif tipo = 'E' then
    if exists (select 1 from dbo.escolta e where e.sig_empresa = sigla) then
      raise exception 'Empresa de Escolta com escoltas lançadas não pode ser excluída.';
    end if;
    delete from dbo.escolta_empresa e where e.sig_empresa = sigla;
  else
    raise exception 'Operação inválida: %.', tipo;
  end if;
  ret_sig_empresa := sigla;
end $$;

-- The escort of the key, locked; refuses one that is gone and, unless `aceita_fechada`, one that
-- is settled or cancelled.
create function dbo.escolta_aberta(id integer, acao text) returns dbo.escolta
language plpgsql as $$
declare
  linha dbo.escolta;
begin
  select * into linha from dbo.escolta e where e.id_seq = escolta_aberta.id for update;
  if not found then
    raise exception 'Escolta não cadastrada.';
  end if;
  if linha.id_status_escolta = 2 then
    raise exception 'Escolta baixada não pode %.', acao;
  elsif linha.id_status_escolta = 4 then
    raise exception 'Escolta cancelada não pode %.', acao;
  end if;
  return linha;
end $$;

-- 'I' registers an escort (status 1), 'A' changes it, 'E' cancels it (status 4, with its
-- cancellation stamp). An expense (receita false) needs the reason the screen put in the
-- session; it is kept with the escort. The status of a change moves only from 1 to 3.
create function dbo.stored_iae_escolta(
  tipo varchar(1), id_seq integer, cod_escolta varchar(15), sig_empresa varchar(3), id_tp_escolta integer,
  origem varchar(3), dt_contratacao timestamp, hr_contratadas integer, hr_excedentes integer,
  km_rodado numeric(19,4), total_escolta numeric(19,4), receita boolean, observacao varchar(1000),
  id_status_escolta integer, dt_inclusao timestamp, usuario_inclusao varchar(10), dt_alteracao timestamp,
  usuario_alteracao varchar(10), dt_cancelamento timestamp, usuario_cancelamento varchar(10),
  dt_baixa timestamp, usuario_baixa varchar(10), inout ret_id_seq integer)
language plpgsql as $$
declare
  codigo varchar(15) := upper(btrim(stored_iae_escolta.cod_escolta));
  sigla varchar(3) := upper(btrim(stored_iae_escolta.sig_empresa));
  atual dbo.escolta;
  motivo integer;
  obs_motivo varchar(500);
begin
  perform dbo.exige_usuario();
  if tipo = 'E' then
    atual := dbo.escolta_aberta(stored_iae_escolta.id_seq, 'ser cancelada');
    update dbo.escolta e
       set id_status_escolta = 4, dt_cancelamento = localtimestamp(0),
           usuario_cancelamento = dbo.usuario_carimbo(stored_iae_escolta.usuario_cancelamento)
     where e.id_seq = atual.id_seq;
    ret_id_seq := atual.id_seq;
    return;
  end if;
  if tipo not in ('I', 'A') then
    raise exception 'Operação inválida: %.', tipo;
  end if;
  if coalesce(codigo, '') = '' then
    raise exception 'O campo do código de Escolta deve estar preenchido';
  end if;
  if not exists (select 1 from dbo.escolta_empresa p where p.sig_empresa = sigla) then
    raise exception 'Empresa de Escolta não cadastrada.';
  end if;
  if exists (select 1 from dbo.escolta e where e.cod_escolta = codigo and e.sig_empresa = sigla
                and (tipo = 'I' or e.id_seq <> stored_iae_escolta.id_seq)) then
    raise exception 'Escolta % já cadastrada para a empresa %.', codigo, sigla;
  end if;
  if not coalesce(receita, false) then
    select u.id_motivo, u.observacao into motivo, obs_motivo from pg_temp.usuario u limit 1;
    if motivo is null then
      raise exception 'Informe o motivo da Despesa com Escolta';
    end if;
  end if;

  if tipo = 'I' then
    insert into dbo.escolta (cod_escolta, sig_empresa, id_tp_escolta, origem, dt_contratacao, hr_contratadas,
                             hr_excedentes, km_rodado, total_escolta, receita, observacao, id_status_escolta,
                             id_motivo_despesa, obs_motivo_despesa, dt_inclusao, usuario_inclusao)
    values (codigo, sigla, stored_iae_escolta.id_tp_escolta, upper(btrim(stored_iae_escolta.origem)),
            coalesce(stored_iae_escolta.dt_contratacao, localtimestamp(0)), stored_iae_escolta.hr_contratadas,
            stored_iae_escolta.hr_excedentes, stored_iae_escolta.km_rodado, stored_iae_escolta.total_escolta,
            coalesce(receita, false), stored_iae_escolta.observacao, 1, motivo, obs_motivo, localtimestamp(0),
            dbo.usuario_carimbo(stored_iae_escolta.usuario_inclusao))
    returning escolta.id_seq into ret_id_seq;
  else
    atual := dbo.escolta_aberta(stored_iae_escolta.id_seq, 'ser alterada');
    update dbo.escolta e
       set cod_escolta = codigo, sig_empresa = sigla, id_tp_escolta = stored_iae_escolta.id_tp_escolta,
           origem = upper(btrim(stored_iae_escolta.origem)), dt_contratacao = stored_iae_escolta.dt_contratacao,
           hr_contratadas = stored_iae_escolta.hr_contratadas, hr_excedentes = stored_iae_escolta.hr_excedentes,
           km_rodado = stored_iae_escolta.km_rodado, total_escolta = stored_iae_escolta.total_escolta,
           receita = coalesce(stored_iae_escolta.receita, false), observacao = stored_iae_escolta.observacao,
           id_status_escolta = case when atual.id_status_escolta = 1 and stored_iae_escolta.id_status_escolta = 3
                                    then 3 else atual.id_status_escolta end,
           id_motivo_despesa = case when coalesce(stored_iae_escolta.receita, false) then null else motivo end,
           obs_motivo_despesa = case when coalesce(stored_iae_escolta.receita, false) then null else obs_motivo end,
           dt_alteracao = localtimestamp(0), usuario_alteracao = dbo.usuario_carimbo(stored_iae_escolta.usuario_alteracao)
     where e.id_seq = atual.id_seq;
    ret_id_seq := atual.id_seq;
  end if;
  -- The reason served this save only.
  update pg_temp.usuario set id_motivo = null, id_tp_motivo = null;
end $$;

-- The open escort of the business key, for adding or removing notes.
create function dbo.escolta_para_notas(cod_escolta varchar, sig_empresa varchar) returns dbo.escolta
language plpgsql as $$
declare
  id integer;
begin
  select e.id_seq into id from dbo.escolta e
   where e.cod_escolta = upper(btrim(escolta_para_notas.cod_escolta))
     and e.sig_empresa = upper(btrim(escolta_para_notas.sig_empresa));
  if id is null then
    raise exception 'Escolta não cadastrada.';
  end if;
  return dbo.escolta_aberta(id, 'receber NDs');
end $$;

-- An escort that got notes is "with notes" (3), in the same transaction as the notes.
create function dbo.escolta_com_notas(id integer) returns void
language sql as $$
  update dbo.escolta e set id_status_escolta = 3 where e.id_seq = $1 and e.id_status_escolta = 1;
$$;

-- 'I' adds one dispatch note to the escort, 'E' removes the row id_seq.
create function dbo.stored_iae_escolta_nota_despacho(
  tipo varchar(1), id_seq integer, cod_escolta varchar(15), sig_empresa varchar(3), cod_grupoempresa integer,
  numero_nd integer, dt_inclusao timestamp, usuario_inclusao varchar(10), inout ret_id_seq integer)
language plpgsql as $$
declare
  escolta dbo.escolta;
begin
  perform dbo.exige_usuario();
  escolta := dbo.escolta_para_notas(cod_escolta, sig_empresa);
  if tipo = 'I' then
    if not exists (select 1 from dbo.nota_despacho n
                    where n.cod_grupoempresa = stored_iae_escolta_nota_despacho.cod_grupoempresa
                      and n.numero_nd = stored_iae_escolta_nota_despacho.numero_nd) then
      raise exception 'Nota de Despacho %/% não cadastrada.', stored_iae_escolta_nota_despacho.cod_grupoempresa,
        stored_iae_escolta_nota_despacho.numero_nd;
    end if;
    if exists (select 1 from dbo.escolta_nota_despacho x
                where x.cod_escolta = escolta.cod_escolta and x.sig_empresa = escolta.sig_empresa
                  and x.cod_grupoempresa = stored_iae_escolta_nota_despacho.cod_grupoempresa
                  and x.numero_nd = stored_iae_escolta_nota_despacho.numero_nd) then
      raise exception 'ND %/% já incluída nesta escolta.', stored_iae_escolta_nota_despacho.cod_grupoempresa,
        stored_iae_escolta_nota_despacho.numero_nd;
    end if;
    insert into dbo.escolta_nota_despacho (cod_escolta, sig_empresa, cod_grupoempresa, numero_nd, dt_inclusao,
                                           usuario_inclusao)
    values (escolta.cod_escolta, escolta.sig_empresa, stored_iae_escolta_nota_despacho.cod_grupoempresa,
            stored_iae_escolta_nota_despacho.numero_nd, localtimestamp(0),
            dbo.usuario_carimbo(stored_iae_escolta_nota_despacho.usuario_inclusao))
    returning escolta_nota_despacho.id_seq into ret_id_seq;
    perform dbo.escolta_com_notas(escolta.id_seq);
  elsif tipo = 'E' then
    delete from dbo.escolta_nota_despacho x
     where x.id_seq = stored_iae_escolta_nota_despacho.id_seq
       and x.cod_escolta = escolta.cod_escolta and x.sig_empresa = escolta.sig_empresa;
    if not found then
      raise exception 'ND não pertence a esta escolta.';
    end if;
    ret_id_seq := stored_iae_escolta_nota_despacho.id_seq;
  else
    raise exception 'Operação inválida: %.', tipo;
  end if;
end $$;

-- Adds every dispatch note of the AWB that the escort does not cover yet.
create function dbo.stored_iae_escolta_nota_despacho_awb(
  cod_escolta varchar(15), sig_empresa varchar(3), awb varchar(20), sig_transportadora varchar(3),
  dt_inclusao timestamp, usuario_inclusao varchar(10))
returns void
language plpgsql as $$
declare
  escolta dbo.escolta;
begin
  perform dbo.exige_usuario();
  escolta := dbo.escolta_para_notas(cod_escolta, sig_empresa);
  insert into dbo.escolta_nota_despacho (cod_escolta, sig_empresa, cod_grupoempresa, numero_nd, dt_inclusao,
                                         usuario_inclusao)
  select escolta.cod_escolta, escolta.sig_empresa, a.cod_grupoempresa, a.numero_nd, localtimestamp(0),
         dbo.usuario_carimbo(stored_iae_escolta_nota_despacho_awb.usuario_inclusao)
    from dbo.awb_nds a
   where a.sig_awb = btrim(stored_iae_escolta_nota_despacho_awb.awb)
     and a.sig_transportadora = upper(btrim(stored_iae_escolta_nota_despacho_awb.sig_transportadora))
  on conflict on constraint escolta_nota_despacho_nd_unica do nothing;
  if found then
    perform dbo.escolta_com_notas(escolta.id_seq);
  end if;
end $$;

-- Settles the escort (status 2) with its settlement stamp.
create function dbo.stored_liquidar_escolta(id_seq integer, dt_baixa timestamp, usuario_baixa varchar(10))
returns void
language plpgsql as $$
declare
  escolta dbo.escolta;
begin
  perform dbo.exige_usuario();
  escolta := dbo.escolta_aberta(stored_liquidar_escolta.id_seq, 'ser baixada novamente');
  update dbo.escolta e
     set id_status_escolta = 2, dt_baixa = localtimestamp(0),
         usuario_baixa = dbo.usuario_carimbo(stored_liquidar_escolta.usuario_baixa)
   where e.id_seq = escolta.id_seq;
end $$;

-- Volumes, weights and freight of the notes an escort covers (zeros without notes).
create function dbo.stored_escolta_nota_despacho_totais(cod_escolta varchar(15), sig_empresa varchar(3))
returns table (quant_tot_volume bigint, quant_tot_pesocubado numeric, quant_tot_pesotaxado numeric,
               valor_tot_frete_nd numeric)
language sql stable as $$
  select coalesce(sum(n.quant_tot_volume), 0)::bigint, coalesce(sum(n.quant_tot_pesocubado), 0)::numeric,
         coalesce(sum(n.quant_tot_pesotaxado), 0)::numeric, coalesce(sum(n.valor_tot_frete_nd), 0)::numeric
    from dbo.escolta_nota_despacho x
    join dbo.nota_despacho n on n.cod_grupoempresa = x.cod_grupoempresa and n.numero_nd = x.numero_nd
   where x.cod_escolta = $1 and x.sig_empresa = $2
$$;

-- The escort spreadsheet of the general reports: the escorts hired in the period with their
-- notes' totals.
create function dbo.stored_relgeral_escolta(dt_ini date, dt_fim date)
returns table (id integer, escolta varchar, empresa varchar, tipo varchar, origem varchar, contratacao timestamp,
               horas_contratadas integer, horas_excedentes integer, km numeric, total numeric, lancamento text,
               status varchar, nds bigint, volumes numeric, peso_taxado numeric, frete numeric, baixa timestamp)
language sql stable as $$
  select e.id_seq, e.cod_escolta, p.ds_empresa, t.ds_tp_escolta, e.origem, e.dt_contratacao, e.hr_contratadas,
         e.hr_excedentes, e.km_rodado, e.total_escolta, case when e.receita then 'RECEITA' else 'DESPESA' end,
         s.ds_status_escolta, count(n.numero_nd), coalesce(sum(n.quant_tot_volume), 0)::numeric,
         coalesce(sum(n.quant_tot_pesotaxado), 0)::numeric, coalesce(sum(n.valor_tot_frete_nd), 0)::numeric, e.dt_baixa
    from dbo.escolta e
    left join dbo.escolta_empresa p on p.sig_empresa = e.sig_empresa
    left join dbo.escolta_tipo t on t.id_tp_escolta = e.id_tp_escolta
    left join dbo.escolta_status s on s.id_status_escolta = e.id_status_escolta
    left join dbo.escolta_nota_despacho x on x.cod_escolta = e.cod_escolta and x.sig_empresa = e.sig_empresa
    left join dbo.nota_despacho n on n.cod_grupoempresa = x.cod_grupoempresa and n.numero_nd = x.numero_nd
   where ($1 is null or e.dt_contratacao >= $1) and ($2 is null or e.dt_contratacao < $2 + 1)
   group by e.id_seq, p.ds_empresa, t.ds_tp_escolta, s.ds_status_escolta
   order by e.dt_contratacao, e.id_seq
$$;
