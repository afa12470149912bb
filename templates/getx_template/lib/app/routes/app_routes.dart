part of 'app_pages.dart';

abstract class Routes {
  Routes._();

  static const String home = _Paths.home;
}

abstract class _Paths {
  _Paths._();

  static const String home = '/home';
}
