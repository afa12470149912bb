enum Flavor {
  dev,
  prod,
}

class F {
  static Flavor? appFlavor;

  static String get name => appFlavor?.name ?? '';

  static String get title {
    switch (appFlavor) {
      case Flavor.dev:
        return 'DEV';
      case Flavor.prod:
        return 'PROD';
      default:
        return 'non-flavor';
    }
  }

  static String get baseUrl {
    switch (appFlavor) {
      case Flavor.dev:
        return 'https://dev.api.example.com';
      case Flavor.prod:
        return 'https://prod.api.example.com';
      default:
        return '';
    }
  }
}
